#include "IpAddressCtrl.h"

#include "QtServices.h"
#include "UiText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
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

// The fields' texts of what landed in field `index`: up to three digits each, one per field from that
// field on, or four for the whole control; nothing when the text does not fit so.
std::optional<QStringList> FieldTexts(const QString& text, size_t index)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    const auto count = static_cast<size_t>(parts.size());
    if (count > kFields || (count != kFields && index + count > kFields))
        return std::nullopt;
    for (const QString& part : parts)
        if (part.size() > 3 || !AllDigits(part))
            return std::nullopt;
    return parts;
}

// What a field takes: a number of up to three digits, or text that fills the fields (a paste).
class CFieldValidator : public QValidator
{
public:
    CFieldValidator(size_t index, QObject* parent) : QValidator(parent), m_index(index) {}
    State validate(QString& input, int& /*pos*/) const override
    {
        if (AllDigits(input))
            return input.size() <= 3 ? Acceptable : Invalid;
        // Anything else is dotted text for the fields, or nothing they take.
        return input.contains(QLatin1Char('.')) && FieldTexts(input, m_index) ? Acceptable : Invalid;
    }

private:
    size_t m_index;
};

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
        // Up to three digits; the range is checked as each digit comes, so the field never shows what
        // it would not hold. A pasted address gets past the validator whole, to be spread over the
        // fields, instead of being cut to its first three characters.
        field->setValidator(new CFieldValidator(i, field));
        field->setAlignment(Qt::AlignCenter);
        layout->addWidget(field);
        m_fields[i] = field;
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this, i](const QString& text) { OnFieldEdited(i, text); });
    }
}

std::string CIpAddressCtrl::RangeMessage(const QString& typed)
{
    return typed.toStdString() + " is not a valid entry. Please specify a value between 0 and 255.";
}

void CIpAddressCtrl::OnFieldEdited(size_t index, const QString& text)
{
    if (m_setting)
        return;
    if (!AllDigits(text)) {
        Spread(index, text);
        return;
    }
    QLineEdit* field = m_fields[index];
    // Three digits move on to the next field, as the address control does.
    if (!CorrectRange(field, text) && text.size() == 3 && index + 1 < m_fields.size())
        m_fields[index + 1]->setFocus();
    if (m_onChanged)
        m_onChanged();
}

bool CIpAddressCtrl::CorrectRange(QLineEdit* field, const QString& text)
{
    if (text.toUInt() <= kMaxOctet)
        return false;
    // Corrected before the message runs its loop, so nothing reads the refused number.
    m_setting = true;
    field->setText(QString::number(kMaxOctet));
    m_setting = false;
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

void CIpAddressCtrl::Spread(size_t index, const QString& text)
{
    const std::optional<QStringList> parts = FieldTexts(text, index);
    if (!parts) {
        // Set by a caller past the validator: the field holds only what it can.
        m_setting = true;
        m_fields[index]->clear();
        m_setting = false;
    } else {
        const size_t first = parts->size() == static_cast<qsizetype>(kFields) ? 0 : index;
        m_setting = true;
        for (qsizetype k = 0; k < parts->size(); ++k)
            m_fields[first + static_cast<size_t>(k)]->setText(parts->at(k));
        m_setting = false;
        bool corrected = false;
        for (qsizetype k = 0; k < parts->size(); ++k)
            corrected = CorrectRange(m_fields[first + static_cast<size_t>(k)], parts->at(k)) || corrected;
        if (!corrected) {
            // On after the last field filled, as typing it would have gone.
            const size_t last = first + static_cast<size_t>(parts->size()) - 1;
            QLineEdit* next = m_fields[last + 1 < kFields ? last + 1 : last];
            next->setFocus();
            next->end(false);
        }
    }
    if (m_onChanged)
        m_onChanged();
}

bool CIpAddressCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        QLineEdit* field = m_fields[i];
        if (watched != field)
            continue;
        // A dot ends a field that holds digits, so an address is typed as it is written; Backspace in
        // an empty field goes back to the one before, as the address control does.
        if (key->text() == QStringLiteral(".")) {
            if (!field->text().isEmpty() && i + 1 < m_fields.size()) {
                m_fields[i + 1]->setFocus();
                m_fields[i + 1]->selectAll();
            }
            return true;
        }
        if (key->key() == Qt::Key_Backspace && field->text().isEmpty() && i > 0) {
            m_fields[i - 1]->setFocus();
            m_fields[i - 1]->end(false);
            return true;
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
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
