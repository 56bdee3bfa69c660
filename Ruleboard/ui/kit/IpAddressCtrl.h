// An IPv4 address control: four fields of 0 to 255 separated by dots, as the dialogs' address
// controls are. Blank fields read as 0; the control is blank when all four are, complete when none is.
// A field never holds a number above 255: one typed is corrected to 255 at once, and the user is told
// why. Three digits or a dot move on to the next field and select it, Backspace in an empty field goes
// back to the one before. Dotted text pasted into a field fills the fields from that one on, or the
// whole control when it is a whole address.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CAddressFields;
class IMessageService;
class QLineEdit;

class CIpAddressCtrl : public QWidget
{
public:
    explicit CIpAddressCtrl(QWidget* parent);

    bool IsBlank() const;
    bool IsComplete() const;
    // The first blank field, or 0 when none is.
    int FirstBlankField() const;
    // Packed with the first field in the lowest byte.
    uint32_t GetAddress() const;
    void SetAddress(uint32_t packed);
    void ClearAddress();
    QLineEdit* Field(int index) { return m_fields[static_cast<size_t>(index)]; }
    // Called after a field was changed by the user.
    void SetFieldChangedHandler(std::function<void()> handler) { m_onChanged = std::move(handler); }
    // Where the out-of-range message goes; a message box over the control's window without one.
    void SetMessageService(IMessageService* messages) { m_messages = messages; }

    // "999 is not a valid entry. Please specify a value between 0 and 255."
    static std::string RangeMessage(const QString& typed);

private:
    // Corrects a number above 255 in a field, with the message; true when it did.
    bool CorrectRange(size_t index);

    std::array<QLineEdit*, 4> m_fields {};
    CAddressFields* m_input = nullptr;
    std::function<void()> m_onChanged;
    IMessageService* m_messages = nullptr;
};
