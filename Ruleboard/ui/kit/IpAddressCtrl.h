// An IPv4 address control: four fields of 0 to 255 separated by dots, as the dialogs' address
// controls are. Blank fields read as 0; the control is blank when all four are.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QLineEdit;

class CIpAddressCtrl : public QWidget
{
public:
    explicit CIpAddressCtrl(QWidget* parent);

    bool IsBlank() const;
    // Packed with the first field in the lowest byte.
    uint32_t GetAddress() const;
    void SetAddress(uint32_t packed);
    void ClearAddress();
    QLineEdit* Field(int index) { return m_fields[static_cast<size_t>(index)]; }
    // Called after a field was changed by the user.
    void SetFieldChangedHandler(std::function<void()> handler) { m_onChanged = std::move(handler); }

private:
    std::array<QLineEdit*, 4> m_fields {};
    std::function<void()> m_onChanged;
    bool m_setting = false;
};
