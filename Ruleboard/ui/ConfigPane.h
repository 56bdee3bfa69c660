// The dialog base of the main window, the panes and the Set Password dialog: the operations through
// which the main window loads, checks, saves and watches a pane without knowing its kind.
#pragma once

#include "MainWindowLogic.h"
#include "PaneInput.h"

#include <QDialog>

class IHalberdProfile;
class IMessageService;

// What a pane may ask of the main window, its parent.
class IPaneHost
{
public:
    virtual ~IPaneHost() = default;
    // The loaded profile; nullptr while none is loaded.
    virtual IHalberdProfile* GetProfile() = 0;
    virtual void SetModified(int modified) = 0;
    virtual void SelectPane(int index) = 0;
    // Shows that pane and selects its tree item, as choosing it in the tree would.
    virtual void BringUp(const QWidget* /*pane*/) {}
    // The message boxes of the panes.
    virtual IMessageService& Messages() = 0;
};

class CConfigPane : public QDialog, public IConfigPane
{
public:
    // A child pane when parent is given; a window of its own otherwise.
    explicit CConfigPane(QWidget* parent, bool childPane = true);

    int IsModified() override { return 0; }
    int Load() override { return 1; }
    void SetModified(int /*modified*/) override {}
    int Validate() override { return 1; }
    // Panes without settings have nothing to store.
    int Save() override { return 1; }
    void HidePane() override { hide(); }

protected:
    // The main window, for panes: nullptr when the parent is not one.
    IPaneHost* Host() const;
    // Escape is passed on without closing the dialog (the main window and most panes).
    void KeepEscape(bool keep) { m_keepEscape = keep; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_keepEscape = false;
};

// A pane that holds settings: its modified flag, forwarded to the main window.
class CSettingsPane : public CConfigPane
{
public:
    using CConfigPane::CConfigPane;
    int IsModified() override { return m_bModified; }
    void SetModified(int modified) override;
    std::string LoadFailure() const override { return m_loadFailure; }

protected:
    // The loaded profile, or nullptr.
    IHalberdProfile* Profile() const;
    // Load's first step: the loaded profile, or nullptr once the pane has hidden itself.
    IHalberdProfile* ProfileToLoad();
    // A value the pane refuses: the pane comes up with the field focused, then the message shows.
    void Refuse(const PaneRefusal& refusal, bool selectAll = false);
    // Brings the pane up in the main window.
    void BringUp();

    int m_bModified = 0;
    // The reason of the last failed Load, set where it failed.
    std::string m_loadFailure;
};
