#include "PaneControls.h"

#include "ControlIds.h"
#include "Trace.h"
#include "UiText.h"
#include "WoxException.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

constexpr int kTipWidth = 350;
constexpr int kTipDuration = 10000;  // ms

template <typename W>
W* Place(W* widget, int id, int x, int y, int cx, int cy)
{
    if (id != 0)
        WithId(widget, id);
    widget->setGeometry(DialogRect(x, y, cx, cy));
    return widget;
}

}  // namespace

QString StringText(uint32_t stringId)
{
    const char* text = uitext::LoadString(stringId);
    return QString::fromUtf8(text != nullptr ? text : "");
}

QCheckBox* MakeCheck(QWidget* pane, int id, const char* text, int x, int y, int cx, int cy)
{
    return Place(new QCheckBox(QString::fromUtf8(text), pane), id, x, y, cx, cy);
}

QRadioButton* MakeRadio(QWidget* pane, int id, const char* text, int x, int y, int cx, int cy)
{
    return Place(new QRadioButton(QString::fromUtf8(text), pane), id, x, y, cx, cy);
}

QLineEdit* MakeEdit(QWidget* pane, int id, int x, int y, int cx, int cy)
{
    return Place(new QLineEdit(pane), id, x, y, cx, cy);
}

QLabel* MakeLabel(QWidget* pane, const char* text, int x, int y, int cx, int cy, QWidget* buddy)
{
    auto* label = Place(new QLabel(QString::fromUtf8(text), pane), 0, x, y, cx, cy);
    label->setTextFormat(Qt::PlainText);
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

QGroupBox* MakeGroup(QWidget* pane, const char* title, int x, int y, int cx, int cy)
{
    auto* group = Place(new QGroupBox(QString::fromUtf8(title), pane), 0, x, y, cx, cy);
    group->lower();
    return group;
}

void FitTexts(QWidget* pane)
{
    constexpr double kStep = 0.92;
    constexpr double kSmallest = 6.0;  // points
    const auto fits = [pane] {
        for (const QAbstractButton* button : pane->findChildren<QAbstractButton*>())
            if (!button->isHidden() && button->sizeHint().width() > button->width())
                return false;
        for (const QLabel* label : pane->findChildren<QLabel*>())
            if (!label->isHidden() && !label->wordWrap() && label->sizeHint().width() > label->width())
                return false;
        return true;
    };
    QFont font = pane->font();
    while (!fits() && font.pointSizeF() * kStep >= kSmallest) {
        font.setPointSizeF(font.pointSizeF() * kStep);
        pane->setFont(font);
    }
}

void SetTip(QWidget* control, uint32_t stringId)
{
    // Rich text wraps; the table width keeps it to the tip width.
    QString text = StringText(stringId).toHtmlEscaped();
    text.replace('\n', QStringLiteral("<br>"));
    control->setToolTip(QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>").arg(kTipWidth).arg(text));
    control->setToolTipDuration(kTipDuration);
}

void ExchangeCheck(QCheckBox* box, int& member, bool save)
{
    if (save)
        member = box->isChecked() ? 1 : 0;
    else
        box->setChecked(member != 0);
}

void ShowRefusal(IMessageService& messages, QWidget* pane, const PaneRefusal& refusal, bool selectAll)
{
    ShowString(messages, refusal.stringId, refusal.icon);
    QWidget* control = FindControl(pane, refusal.focus);
    if (control == nullptr)
        return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control); edit != nullptr && selectAll)
        edit->selectAll();  // the caret goes to the end, in view
}

void ShowProfileError(IMessageService& messages, CWoxException* error)
{
    const CInlineString text = error->Format(false);
    TraceMessage(text);
    messages.MessageBox(text.GetText(), GetAppTitle(), MsgButtons::kOk, MsgIcon::kNone);
    CWoxException::Delete(error);
}

void ShowString(IMessageService& messages, uint32_t stringId, MsgIcon icon)
{
    messages.MessageBox(StringText(stringId).toStdString(), GetAppTitle(), MsgButtons::kOk, icon);
}
