#include "AddressFields.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QValidator>
#include <algorithm>

namespace {

// The texts a change from `before` to `after` may have inserted: `after` is `before` with one run of
// it replaced by the text. Every way is tried, since the text may begin or end as the run it replaced.
std::vector<QString> Insertions(const QString& before, const QString& after)
{
    std::vector<QString> texts;
    const qsizetype n = before.size();
    for (qsizetype a = 0; a <= n; ++a) {
        if (!after.startsWith(before.left(a)))
            break;
        for (qsizetype b = a; b <= n; ++b) {
            const qsizetype kept = a + (n - b);
            if (kept <= after.size() && after.endsWith(before.mid(b)))
                texts.push_back(after.mid(a, after.size() - kept));
        }
    }
    return texts;
}

// What a field takes: its digits, or an address pasted into it, which the fields then share.
class CAddressFieldValidator : public QValidator
{
public:
    CAddressFieldValidator(CAddressFields& fields, size_t index, QObject* parent)
        : QValidator(parent), m_fields(fields), m_index(index)
    {
    }
    State validate(QString& input, int& /*pos*/) const override
    {
        const QString& before = m_fields.Last(m_index);
        if (m_fields.IsFieldText(input) || m_fields.PastedAddress(m_index, before, input))
            return Acceptable;
        // Keys bring one character at a time: more at once is a paste, which is refused whole. What
        // was pasted is what replaced the field's selection (or went in at its caret); failing that,
        // the shortest text that makes the change.
        QString pasted = input;
        if (const std::optional<QString> inserted = m_fields.Inserted(m_index, before, input)) {
            pasted = *inserted;
        } else {
            for (const QString& text : Insertions(before, input))
                if (text.size() < pasted.size())
                    pasted = text;
        }
        if (pasted.size() > 1)
            m_fields.PostRefused(m_index, pasted);
        return Invalid;
    }

private:
    CAddressFields& m_fields;
    size_t m_index;
};

}  // namespace

CAddressFields::CAddressFields(std::vector<QLineEdit*> fields, Form form, Splitter split, QObject* parent)
    : QObject(parent), m_fields(std::move(fields)), m_last(m_fields.size()), m_selection(m_fields.size()),
      m_form(std::move(form)),
      m_split(std::move(split))
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        QLineEdit* field = m_fields[i];
        m_last[i] = field->text();
        // No length limit: it would cut a pasted address to its first characters before the validator
        // saw it. The validator holds typing to the field's width.
        field->setMaxLength(32767);
        field->setValidator(new CAddressFieldValidator(*this, i, field));
        connect(field, &QLineEdit::textChanged, this, [this, i](const QString& text) { OnTextChanged(i, text); });
        // The selection or caret as it stood before a change: where a paste went in.
        NoteSelection(i);
        connect(field, &QLineEdit::cursorPositionChanged, this, [this, i] { NoteSelection(i); });
        connect(field, &QLineEdit::selectionChanged, this, [this, i] { NoteSelection(i); });
        field->installEventFilter(this);
    }
}

bool CAddressFields::IsFieldText(const QString& text) const
{
    if (text.size() > m_form.width)
        return false;
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hexLetter = (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!digit && !(m_form.hex && hexLetter))
            return false;
    }
    return true;
}

std::optional<QString> CAddressFields::Inserted(size_t index, const QString& before, const QString& after) const
{
    const auto [start, length] = m_selection[index];
    const qsizetype kept = before.size() - length;
    if (start < 0 || length < 0 || start + length > before.size() || after.size() < kept ||
        !after.startsWith(before.left(start)) || !after.endsWith(before.mid(start + length)))
        return std::nullopt;
    return after.mid(start, after.size() - kept);
}

void CAddressFields::NoteSelection(size_t index)
{
    const QLineEdit* field = m_fields[index];
    m_selection[index] = field->hasSelectedText()
                             ? std::pair<qsizetype, qsizetype>(field->selectionStart(), field->selectedText().size())
                             : std::pair<qsizetype, qsizetype>(field->cursorPosition(), 0);
}

std::optional<CAddressFields::Spread> CAddressFields::PastedAddress(size_t index, const QString& before,
                                                                    const QString& after) const
{
    // Where the field's selection or caret tells what went in, that text alone is the address.
    if (const std::optional<QString> inserted = Inserted(index, before, after))
        return m_split(*inserted, index);
    if (std::optional<Spread> spread = m_split(after, index))
        return spread;
    for (const QString& text : Insertions(before, after))
        if (std::optional<Spread> spread = m_split(text, index))
            return spread;
    return std::nullopt;
}

void CAddressFields::PostRefused(size_t index, const QString& pasted)
{
    if (m_setting)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, index, pasted] {
            if (onRefused)
                onRefused(index, pasted);
        },
        Qt::QueuedConnection);
}

void CAddressFields::Set(size_t index, const QString& text)
{
    m_setting = true;
    m_fields[index]->setText(text);
    m_setting = false;
}

void CAddressFields::Advance(size_t index)
{
    if (index + 1 >= m_fields.size())
        return;
    QLineEdit* next = m_fields[index + 1];
    MoveFocus(next);
    next->selectAll();
}

void CAddressFields::MoveFocus(QLineEdit* field)
{
    m_movingFocus = true;
    field->setFocus();
    m_movingFocus = false;
}

void CAddressFields::Forget()
{
    m_movedOnTo.reset();
    m_ended.reset();
}

bool CAddressFields::eventFilter(QObject* watched, QEvent* event)
{
    const auto at = std::find(m_fields.begin(), m_fields.end(), watched);
    if (at == m_fields.end())
        return false;
    QLineEdit* field = *at;
    const auto index = static_cast<size_t>(at - m_fields.begin());
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // A modifier alone is no key of its own: Shift pressed for a ":" must not end the moment a
        // full field moved on.
        switch (key->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return false;
        default:
            break;
        }
        const QString text = key->text();
        const bool separator = text.size() == 1 && m_form.separators.contains(text);
        const bool movedOn = m_movedOnTo == index;
        std::optional<Ended> ended;
        if (m_ended && m_ended->next == index)
            ended = m_ended;
        Forget();
        if (separator && (movedOn || ended)) {
            // A separator right after a full field moved on ends the field that filled, not this one;
            // one right after a separator is of the same run, as in a pasted address. Backspace then
            // takes the run back.
            m_ended = ended ? *ended : Ended{index - 1, index, m_fields[index - 1]->text()};
            return true;
        }
        // Before the first field's old text is typed over, a separator ends nothing.
        if (separator && index == 0 && !field->text().isEmpty() && field->selectedText() == field->text())
            return true;
        if (key->key() == Qt::Key_Backspace) {
            // Right after a separator ended a field, Backspace takes the separator back, not the digit
            // its padding put there nor what the next field held.
            if (ended) {
                Reopen(*ended);
                return true;
            }
            // Backspace in an empty field, or right after a full field moved on, goes back to the field
            // before, as the address control does; in the second case it takes that field's last digit,
            // the typo it was pressed for.
            if (index > 0 && (movedOn || field->text().isEmpty())) {
                QLineEdit* previous = m_fields[index - 1];
                previous->setFocus();
                previous->end(false);
                if (movedOn)
                    previous->backspace();
                return true;
            }
            return false;
        }
        if (!separator)
            return false;
        EndField(index);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
        // A click, a composed text or a drop starts afresh: a key after it takes back no separator
        // and no digit.
        Forget();
        return false;
    case QEvent::FocusOut:
        // So does the focus leaving, unless a separator or a full field moved it on.
        if (!m_movingFocus)
            Forget();
        return false;
    case QEvent::FocusIn:
        // Tab selects the field's text by itself; the editor moving the focus there selects it too.
        if (static_cast<const QFocusEvent*>(event)->reason() == Qt::OtherFocusReason)
            field->selectAll();
        return false;
    case QEvent::MouseButtonRelease:
        // A click selects the field, where its press placed the caret, once the click is handled; a
        // drag keeps what it selected.
        if (static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton)
            QMetaObject::invokeMethod(
                field,
                [field] {
                    if (!field->hasSelectedText())
                        field->selectAll();
                },
                Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

void CAddressFields::EndField(size_t index)
{
    QLineEdit* field = m_fields[index];
    const QString text = field->text();
    if (text.isEmpty())
        return;  // nothing to end: the separator stays out
    const bool last = index + 1 >= m_fields.size();
    if (m_form.padEnded && text.size() < m_form.width) {
        // Filled up as a pasted address would fill it; the full field then moves on by itself.
        field->setText(text.rightJustified(m_form.width, QLatin1Char('0')));
    } else if (!last) {
        Advance(index);
    } else {
        return;  // the last field, whole: the separator changes nothing
    }
    m_ended = Ended{index, last ? index : index + 1, text};
}

void CAddressFields::Reopen(const Ended& ended)
{
    QLineEdit* field = m_fields[ended.index];
    MoveFocus(field);
    // Through the handlers, as typing the text would go.
    if (field->text() != ended.typed)
        field->setText(ended.typed);
    field->end(false);
}

void CAddressFields::OnTextChanged(size_t index, const QString& text)
{
    const QString before = m_last[index];
    m_last[index] = text;
    if (m_setting)
        return;
    // Text set by the editor, not typed, leaves nothing for Backspace to take back.
    const bool typed = m_fields[index]->hasFocus();
    if (!typed)
        Forget();
    if (IsFieldText(text)) {
        if ((!onEdited || onEdited(index)) && text.size() == m_form.width && index + 1 < m_fields.size()) {
            Advance(index);
            if (typed)
                m_movedOnTo = index + 1;
        }
        return;
    }
    const std::optional<Spread> spread = PastedAddress(index, before, text);
    if (!spread || spread->texts.isEmpty()) {
        // Set by a caller past the validator: the field holds only what it can.
        Set(index, QString());
        if (onEdited)
            onEdited(index);
        return;
    }
    const size_t count = static_cast<size_t>(spread->texts.size());
    if (index < spread->first || index >= spread->first + count)
        Set(index, before);
    for (size_t k = 0; k < count; ++k)
        Set(spread->first + k, spread->texts.at(static_cast<qsizetype>(k)));
    if (onSpread && !onSpread(spread->first, count))
        return;
    // On after the last field filled, as typing it would have gone.
    const size_t last = spread->first + count - 1;
    if (last + 1 < m_fields.size()) {
        Advance(last);
    } else {
        m_fields[last]->setFocus();
        m_fields[last]->end(false);
    }
}
