// A header drawn across the top of a dialog: a bold title, a description, an optional icon and an
// optional picture, on a plain background with a sunken edge.
#pragma once

#include "Geometry.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>

class CBannerHeader : public QWidget
{
public:
    CBannerHeader();

    // Grows the parent by the banner's height and places the banner across its top.
    void Create(QWidget* parent);
    // Moves every other child of the parent down by the banner's height.
    void MoveSiblings(QWidget* parent);

    void SetHeight(int height);
    void SetIconOffset(int pixels);
    void SetTextOffset(int pixels);
    void SetDescriptionIndent(int pixels);
    void SetAlignment(int align);
    void SetReserveIconSpace(bool reserve);
    void SetFontSizes(int title, int description);
    void SetBackgroundColor(const QColor& colour);
    void SetIcon(const QIcon& icon);
    void SetTitle(const QString& title);
    void SetDescription(const QString& description);
    void Set(const QIcon& icon, const QString& title, const QString& description);
    // 0 when the picture was loaded, 1 when not.
    int SetBitmap(const QString& file);

    const CBannerMetrics& Metrics() const { return m_metrics; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Redraw();

    CBannerMetrics m_metrics;
    QString m_strTitle;
    QString m_strDescription;
    QIcon m_hIcon;
    QPixmap m_bitmap;
    QColor m_crBackground;
};
