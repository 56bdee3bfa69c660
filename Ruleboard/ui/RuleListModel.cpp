#include "RuleListModel.h"

#include "WoxException.h"

#include <QFontMetrics>
#include <QToolTip>
#include <algorithm>
#include <utility>

namespace {

constexpr const char* kHeaders[ruletext::kColumnCount] = {
    "Description", "Host", "Ports and Protocols", "Scheduling", "Network Interface", "Action", "Screensaver Mode",
    "Applications"};

// Texts kept at most for this many rules: a few screens of rows, so scrolling back costs nothing.
constexpr size_t kKeptTexts = 512;

// The widest line of a row's tooltip, in pixels of the tooltip's font.
constexpr int kTipWidth = 500;

// The text with every line wider than `width` broken at its last blank that fits (mid-word only when no
// blank does), the line's indent repeated on the lines it continues on. The words stay as they were.
QString WrapLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        qsizetype indentLength = 0;
        while (indentLength < line.size() && line.at(indentLength) == QLatin1Char(' '))
            ++indentLength;
        const QString indent = line.left(indentLength);
        QString rest = line;
        while (metrics.horizontalAdvance(rest) > width && rest.size() > indentLength + 1) {
            // The longest head that fits, one character beyond the indent at least.
            qsizetype low = indentLength + 1;
            qsizetype high = rest.size() - 1;
            while (low < high) {
                const qsizetype mid = (low + high + 1) / 2;
                if (metrics.horizontalAdvance(rest.left(mid)) <= width)
                    low = mid;
                else
                    high = mid - 1;
            }
            qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), low);
            while (cut > indentLength && rest.at(cut - 1) == QLatin1Char(' '))
                --cut;
            if (cut <= indentLength)
                cut = low;
            lines << rest.left(cut);
            qsizetype next = cut;
            while (next < rest.size() && rest.at(next) == QLatin1Char(' '))
                ++next;
            rest = indent + rest.mid(next);
        }
        lines << rest;
    }
    return lines.join(QLatin1Char('\n'));
}

bool Checked(const IRuleRecord& rule)
{
    int32_t enabled = 1;  // absent counts as on
    rule.GetRuleEnabled(&enabled);
    return enabled != 0;
}

}  // namespace

CRuleListModel::CRuleListModel(RuleRecords& rules, QObject* parent) : QAbstractTableModel(parent), m_rules(rules) {}

int CRuleListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown);
}

int CRuleListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ruletext::kColumnCount;
}

const CRuleListModel::Texts& CRuleListModel::TextsOf(const IRuleRecord& rule) const
{
    if (const auto found = m_texts.find(&rule); found != m_texts.end())
        return found->second;
    if (m_texts.size() >= kKeptTexts)
        m_texts.clear();
    ++m_textsBuilt;
    Texts texts;
    try {
        texts = ruletext::RowColumns(ViewOf(rule));
    } catch (CWoxException* e) {
        // Every shown rule was checked; one changed behind the list's back shows empty texts.
        CWoxExceptionGuard guard(e);
    }
    return m_texts.emplace(&rule, std::move(texts)).first->second;
}

QVariant CRuleListModel::data(const QModelIndex& index, int role) const
{
    const size_t row = static_cast<size_t>(index.row());
    if (!index.isValid() || row >= m_shown || row >= m_rules.size() || m_rules[row] == nullptr)
        return {};
    const IRuleRecord& rule = *m_rules[row];
    switch (role) {
    case Qt::DisplayRole:
        // The first column is the description alone: finding a row by the start of its text (typing in
        // the list) walks every rule and must not build every row's texts.
        if (index.column() == 0 && m_texts.find(&rule) == m_texts.end())
            return QString::fromStdString(ruletext::DescriptionColumn(ViewOf(rule)));
        return QString::fromStdString(TextsOf(rule)[static_cast<size_t>(index.column())]);
    case Qt::ToolTipRole: {
        // The same summary over every column of the row; a long description wraps instead of
        // spanning the screen.
        const QString tip = QString::fromStdString(ruletext::RowToolTip(TextsOf(rule))).replace("\r\n", "\n");
        return WrapLines(tip, QFontMetrics(QToolTip::font()), kTipWidth);
    }
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return Checked(rule) ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool CRuleListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const size_t row = static_cast<size_t>(index.row());
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 || row >= m_shown)
        return false;
    IRuleRecord& rule = *m_rules[row];
    const int32_t enabled = value.value<Qt::CheckState>() == Qt::Checked ? 1 : 0;
    if ((Checked(rule) ? 1 : 0) == enabled)
        return true;
    rule.SetRuleEnabled(&enabled);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    if (onRuleSwitched)
        onRuleSwitched(index.row());
    return true;
}

Qt::ItemFlags CRuleListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

QVariant CRuleListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ruletext::kColumnCount)
        return QString(kHeaders[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void CRuleListModel::PrepareRule(IRuleRecord* rule)
{
    if (rule == nullptr)
        ThrowWoxException(CInlineString("Warning:  Advance Host GUI config is corrupted."), 0,
                          WoxSite{"ConfigAdvanceRule", __LINE__});
    ruletext::CheckRowShowable(rule->GetHostGroup(), rule->GetActionGroup());
    if (Checked(*rule)) {
        // A new row's check box stores the switch, as the list's own notification does.
        const int32_t on = 1;
        rule->SetRuleEnabled(&on);
    }
}

size_t CRuleListModel::Prepare(size_t first, CWoxException*& error)
{
    error = nullptr;
    for (size_t i = first; i < m_rules.size(); ++i) {
        try {
            PrepareRule(m_rules[i].get());
        } catch (CWoxException* e) {
            error = e;
            return i;
        }
    }
    return m_rules.size();
}

void CRuleListModel::ShowAll()
{
    CWoxException* error = nullptr;
    beginResetModel();
    m_texts.clear();
    m_shown = Prepare(0, error);
    endResetModel();
    if (error != nullptr)
        throw error;
}

void CRuleListModel::ShowAppended(size_t first)
{
    if (m_shown != first) {
        ShowAll();
        return;
    }
    CWoxException* error = nullptr;
    const size_t end = Prepare(first, error);
    if (end > first) {
        beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(end) - 1);
        m_shown = end;
        endInsertRows();
    }
    if (error != nullptr)
        throw error;
}

void CRuleListModel::ReplaceRule(int row, std::unique_ptr<IRuleRecord> rule)
{
    std::unique_ptr<IRuleRecord>& slot = m_rules[static_cast<size_t>(row)];
    Forget(slot.get());
    slot = std::move(rule);
    if (!Whole() || static_cast<size_t>(row) >= m_shown) {
        ShowAll();
        return;
    }
    try {
        PrepareRule(slot.get());
    } catch (CWoxException* e) {
        CWoxExceptionGuard guard(e);
        ShowAll();  // ends the rows before it and throws its error again
        return;
    }
    emit dataChanged(index(row, 0), index(row, ruletext::kColumnCount - 1));
}

void CRuleListModel::SwapRows(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    std::swap(m_rules[static_cast<size_t>(a)], m_rules[static_cast<size_t>(b)]);
    if (!Whole() || static_cast<size_t>(b) >= m_shown) {
        ShowAll();
        return;
    }
    // The texts belong to the rules and moved with them.
    emit dataChanged(index(a, 0), index(b, ruletext::kColumnCount - 1));
}

void CRuleListModel::RemoveRows(const std::vector<int>& rows)
{
    const bool whole = Whole();
    // From the bottom, one contiguous run at a time, so the rows above keep their numbers.
    for (size_t end = rows.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        const int first = rows[begin];
        const int last = rows[end - 1];
        const bool shown = whole && static_cast<size_t>(last) < m_shown;
        if (shown)
            beginRemoveRows(QModelIndex(), first, last);
        for (int row = first; row <= last; ++row)
            Forget(m_rules[static_cast<size_t>(row)].get());
        m_rules.erase(m_rules.begin() + first, m_rules.begin() + last + 1);
        if (shown) {
            m_shown -= static_cast<size_t>(last - first + 1);
            endRemoveRows();
        }
        end = begin;
    }
    if (!whole)
        ShowAll();
}

RuleRecords CRuleListModel::RemoveAll()
{
    beginResetModel();
    m_texts.clear();
    RuleRecords removed = std::move(m_rules);
    m_rules.clear();
    m_shown = 0;
    endResetModel();
    return removed;
}
