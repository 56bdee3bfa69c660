#include "IpAddressCtrl.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(".", this));
        QLineEdit* field = new QLineEdit(this);
        field->setObjectName(QString("field%1").arg(i));
        field->setValidator(new QIntValidator(0, 255, field));
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        layout->addWidget(field);
        m_fields[i] = field;
        connect(field, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (m_setting)
                return;
            // Three digits move on to the next field, as the address control does.
            if (text.size() == 3 && i + 1 < m_fields.size())
                m_fields[i + 1]->setFocus();
            if (m_onChanged)
                m_onChanged();
        });
    }
}

bool CIpAddressCtrl::IsBlank() const
{
    for (const QLineEdit* field : m_fields)
        if (!field->text().isEmpty())
            return false;
    return true;
}

uint32_t CIpAddressCtrl::GetAddress() const
{
    uint32_t packed = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const uint32_t octet = std::min(m_fields[i]->text().toUInt(), 255u);
        packed |= octet << (8 * i);
    }
    return packed;
}

void CIpAddressCtrl::SetAddress(uint32_t packed)
{
    m_setting = true;
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(QString::number(packed >> (8 * i) & 0xFF));
    m_setting = false;
}

void CIpAddressCtrl::ClearAddress()
{
    m_setting = true;
    for (QLineEdit* field : m_fields)
        field->clear();
    m_setting = false;
}
