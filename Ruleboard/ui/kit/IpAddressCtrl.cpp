#include "IpAddressCtrl.h"

#include "AddressFields.h"
#include "QtServices.h"
#include "UiText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace {

constexpr uint32_t kMaxOctet = 255;
constexpr size_t kFields = 4;

bool AllDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The fields' texts of dotted text that landed in field `index`: up to three digits each, one per field
// from that field on, or four for the whole control; nothing when the text does not fit so. Dots in a
// row count as one, as typed.
std::optional<CAddressFields::Spread> FieldTexts(const QString& text, size_t index)
{
    if (!text.contains(QLatin1Char('.')))
        return std::nullopt;
    const QStringList parts = text.trimmed().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    const auto count = static_cast<size_t>(parts.size());
    if (count > kFields || (count != kFields && index + count > kFields))
        return std::nullopt;
    for (const QString& part : parts)
        if (part.size() > 3 || !AllDigits(part))
            return std::nullopt;
    return CAddressFields::Spread{count == kFields ? 0 : index, parts};
}

}  // namespace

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
        field->setAlignment(Qt::AlignCenter);
        layout->addWidget(field);
        m_fields[i] = field;
    }
    // Up to three digits; the range is checked as each digit comes, so the field never shows what it
    // would not hold.
    m_input = new CAddressFields({m_fields.begin(), m_fields.end()}, {3, false, QStringLiteral("."), false},
                                 FieldTexts, this);
    m_input->onEdited = [this](size_t index) {
        const bool corrected = CorrectRange(index);
        if (m_onChanged)
            m_onChanged();
        return !corrected;
    };
    m_input->onSpread = [this](size_t first, size_t count) {
        bool corrected = false;
        for (size_t k = first; k < first + count; ++k)
            corrected = CorrectRange(k) || corrected;
        if (m_onChanged)
            m_onChanged();
        return !corrected;
    };
}

std::string CIpAddressCtrl::RangeMessage(const QString& typed)
{
    return typed.toStdString() + " is not a valid entry. Please specify a value between 0 and 255.";
}

bool CIpAddressCtrl::CorrectRange(size_t index)
{
    QLineEdit* field = m_fields[index];
    const QString text = field->text();
    if (text.toUInt() <= kMaxOctet)
        return false;
    // Corrected before the message runs its loop, so nothing reads the refused number.
    m_input->Set(index, QString::number(kMaxOctet));
    const std::string message = RangeMessage(text);
    if (m_messages != nullptr) {
        m_messages->MessageBox(message, GetAppTitle(), MsgButtons::kOk, MsgIcon::kError);
    } else {
        CQtMessageService messages(window());
        messages.MessageBox(message, GetAppTitle(), MsgButtons::kOk, MsgIcon::kError);
    }
    field->setFocus();
    field->selectAll();
    return true;
}

bool CIpAddressCtrl::IsBlank() const
{
    for (const QLineEdit* field : m_fields)
        if (!field->text().isEmpty())
            return false;
    return true;
}

bool CIpAddressCtrl::IsComplete() const
{
    return FirstBlankField() == 0 && !m_fields[0]->text().isEmpty();
}

int CIpAddressCtrl::FirstBlankField() const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->text().isEmpty())
            return static_cast<int>(i);
    return 0;
}

uint32_t CIpAddressCtrl::GetAddress() const
{
    uint32_t packed = 0;
    for (size_t i = 0; i < m_fields.size(); ++i)
        packed |= (m_fields[i]->text().toUInt() & 0xFF) << (8 * i);
    return packed;
}

void CIpAddressCtrl::SetAddress(uint32_t packed)
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_input->Set(i, QString::number(packed >> (8 * i) & 0xFF));
}

void CIpAddressCtrl::ClearAddress()
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_input->Set(i, QString());
}
