#include "PaneControls.h"

#include "ControlIds.h"
#include "Trace.h"
#include "UiText.h"
#include "WoxException.h"

#include <QAbstractButton>
#include <QCheckBox>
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
    // In the units of the pane's font: the controls grow with it.
    const QWidget* dialog = widget->parentWidget() != nullptr ? widget->parentWidget() : widget;
    widget->setGeometry(DialogRect(dialog, x, y, cx, cy));
    return widget;
}

// A one-line control is never narrower than its text: the template's width was measured in another
// font, and a text cut short is worse than a control that reaches further right.
template <typename W>
W* WholeText(W* widget)
{
    const int needed = widget->sizeHint().width();
    if (needed > widget->width())
        widget->resize(needed, widget->height());
    return widget;
}

// Check boxes and radio buttons answer a click anywhere in their template rectangle, as the
// dialog's buttons do, not only on the mark and the text.
template <typename Button>
class CTemplateButton : public Button
{
public:
    using Button::Button;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

}  // namespace

QString StringText(uint32_t stringId)
{
    const char* text = uitext::LoadString(stringId);
    return QString::fromUtf8(text != nullptr ? text : "");
}

QCheckBox* MakeCheck(QWidget* pane, int id, const char* text, int x, int y, int cx, int cy)
{
    return WholeText(Place<QCheckBox>(new CTemplateButton<QCheckBox>(QString::fromUtf8(text), pane), id, x, y, cx, cy));
}

QRadioButton* MakeRadio(QWidget* pane, int id, const char* text, int x, int y, int cx, int cy)
{
    return WholeText(Place<QRadioButton>(new CTemplateButton<QRadioButton>(QString::fromUtf8(text), pane), id, x, y, cx, cy));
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
    return WholeText(label);
}

QLabel* MakeNote(QWidget* pane, const char* text, int x, int y, int cx, int cy)
{
    auto* label = Place(new QLabel(QString::fromUtf8(text), pane), 0, x, y, cx, cy);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QGroupBox* MakeGroup(QWidget* pane, const char* title, int x, int y, int cx, int cy)
{
    auto* group = Place(new QGroupBox(QString::fromUtf8(title), pane), 0, x, y, cx, cy);
    group->lower();
    return group;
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
    // The field the message names is in view and focused while the message shows, and again after.
    QWidget* control = FindControl(pane, refusal.focus);
    const auto focus = [&] {
        if (control == nullptr)
            return;
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control); edit != nullptr && selectAll)
            edit->selectAll();  // the caret goes to the end, in view
    };
    focus();
    ShowString(messages, refusal.stringId, refusal.icon);
    focus();
}

std::string ShowProfileError(IMessageService& messages, CWoxException* error)
{
    const CInlineString text = error->Format(false);
    TraceMessage(text);
    messages.MessageBox(text.GetText(), GetAppTitle(), MsgButtons::kOk, MsgIcon::kNone);
    CWoxException::Delete(error);
    return text.GetText();
}

void ShowString(IMessageService& messages, uint32_t stringId, MsgIcon icon)
{
    messages.MessageBox(StringText(stringId).toStdString(), GetAppTitle(), MsgButtons::kOk, icon);
}
