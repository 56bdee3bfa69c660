#include "IpAddressCtrl.h"

#include "QtServices.h"
#include "UiText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

constexpr uint32_t kMaxOctet = 255;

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
        // Digits only; the range is checked as each digit comes, so the field never shows what it
        // would not hold.
        field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), field));
        field->setMaxLength(3);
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
    QLineEdit* field = m_fields[index];
    if (text.toUInt() > kMaxOctet) {
        // Corrected before the message runs its loop, so nothing reads the refused number.
        m_setting = true;
        field->setText(QString::number(kMaxOctet));
        field->selectAll();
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
        if (m_onChanged)
            m_onChanged();
        return;
    }
    // Three digits move on to the next field, as the address control does.
    if (text.size() == 3 && index + 1 < m_fields.size())
        m_fields[index + 1]->setFocus();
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
