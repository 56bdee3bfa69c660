// The fields of an address typed a part at a time: the four numbers of an IPv4 address, the six bytes
// of a MAC address. A field takes only the digits it can hold. A full field moves on to the next one
// and selects it, so that typing goes on over what that field held; a separator typed after a field's
// digits ends it the same way, so an address is typed as it is written, and Backspace right after it
// takes it back. Separators in a row count as one, as in a pasted address. A field entered by the user
// or by the editor has its text selected too, so that an address typed from its first field replaces
// the old one whole. An address pasted into any field is spread over the fields, or refused whole.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLineEdit;

class CAddressFields : public QObject
{
public:
    // What a field holds and what ends one.
    struct Form
    {
        int width = 0;          // digits a field holds
        bool hex = false;       // hexadecimal digits, else decimal ones
        QString separators;     // each typed after a field's digits ends that field
        bool padEnded = false;  // a field ended short takes leading zeros up to its width
    };
    // Texts for the fields from `first` on.
    struct Spread
    {
        size_t first = 0;
        QStringList texts;
    };
    // The spread of an address pasted into field `index`, or nothing when the text is none.
    using Splitter = std::function<std::optional<Spread>(const QString& text, size_t index)>;

    CAddressFields(std::vector<QLineEdit*> fields, Form form, Splitter split, QObject* parent);

    // After the text of a field changed, other than through Set: false when the handler changed it
    // again (a correction), which keeps the focus there.
    std::function<bool(size_t index)> onEdited;
    // After a pasted address was spread over `count` fields from `first` on: false keeps the focus.
    std::function<bool(size_t first, size_t count)> onSpread;
    // A paste that is no address was refused; the fields are as they were.
    std::function<void(size_t index, const QString& pasted)> onRefused;

    // Sets a field's text without the handlers.
    void Set(size_t index, const QString& text);
    // The focus to the field after `index`, its text selected.
    void Advance(size_t index);
    bool IsFieldText(const QString& text) const;
    // The spread of what a change of a field's text from `before` to `after` pasted, if it is an
    // address: the whole new text, or the part inserted into the old one.
    std::optional<Spread> PastedAddress(size_t index, const QString& before, const QString& after) const;
    // The text a change from before to after put in place of the field's selection (or at its caret),
    // when the change is one of those.
    std::optional<QString> Inserted(size_t index, const QString& before, const QString& after) const;
    const QString& Last(size_t index) const { return m_last[index]; }
    // A refused paste is reported once the edit that tried it has ended.
    void PostRefused(size_t index, const QString& pasted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTextChanged(size_t index, const QString& text);
    // A separator typed into field `index`.
    void EndField(size_t index);
    void NoteSelection(size_t index);
    // The focus moved on by a separator or a full field, or back to a field a separator ended: what
    // Backspace may take back is kept, where any other move of the focus forgets it.
    void MoveFocus(QLineEdit* field);
    // What Backspace would take back.
    void Forget();

    // A field a separator ended, the field the next key goes to, and the text it was ended with.
    struct Ended
    {
        size_t index;
        size_t next;
        QString typed;
    };
    // Takes a separator back: the field it ended as it was typed, the caret at its end.
    void Reopen(const Ended& ended);

    std::vector<QLineEdit*> m_fields;
    std::vector<QString> m_last;  // each field's text before its change in progress
    std::vector<std::pair<qsizetype, qsizetype>> m_selection;  // and its selection (start, length) or caret
    Form m_form;
    Splitter m_split;
    bool m_setting = false;
    bool m_movingFocus = false;
    // Until the next key, click or edit, or the focus leaving the fields' reach:
    std::optional<size_t> m_movedOnTo;  // by a full field
    std::optional<Ended> m_ended;       // by a separator, or a run of them
};
