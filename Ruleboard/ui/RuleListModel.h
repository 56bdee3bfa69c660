// The rows of the Advanced Rules list over the pane's rule records. A row's texts are built only when
// the view asks for them (the rows on show) and kept for a few hundred rows; the commands change only
// the rows they touch.
#pragma once

#include "RuleRecord.h"

class CWoxException;

#include <QAbstractTableModel>
#include <memory>
#include <functional>
#include <unordered_map>
#include <vector>

class CRuleListModel final : public QAbstractTableModel
{
public:
    // The rules stay the caller's; only this model changes them while it shows them.
    explicit CRuleListModel(RuleRecords& rules, QObject* parent = nullptr);

    // Called with the row whose check box the user switched, after its rule took the new state.
    std::function<void(int)> onRuleSwitched;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Shows every rule again, from the first. A rule the list cannot show ends the rows before it and
    // throws its CWoxException; the records all stay. A checked row stores RuleEnabled 1 in its rule.
    void ShowAll();
    // Shows the rules appended to the records from index first on, as ShowAll would.
    void ShowAppended(size_t first);
    // Replaces the rule of a row by another and shows it; throws as ShowAll for one it cannot show.
    void ReplaceRule(int row, std::unique_ptr<IRuleRecord> rule);
    // Swaps the rules of two rows.
    void SwapRows(int a, int b);
    // Deletes the rules of these rows (ascending); contiguous rows go in one step.
    void RemoveRows(const std::vector<int>& rows);
    // Takes every rule out of the list and hands them over (freed where the caller drops them).
    RuleRecords RemoveAll();

    // False while a rule the list cannot show cuts the rows short: a change then shows all again.
    bool Whole() const { return m_shown == m_rules.size(); }
    // How many times a row's texts were built: the rows asked for, not the rules held.
    size_t TextsBuilt() const { return m_textsBuilt; }

private:
    using Texts = ruletext::RowTexts;
    // Checks the rules from first on and prepares their check boxes; the index of the first rule that
    // cannot be shown (its error in error) or the number of rules.
    size_t Prepare(size_t first, CWoxException*& error);
    // Throws for a rule the list cannot show; a checked rule stores RuleEnabled 1.
    static void PrepareRule(IRuleRecord* rule);
    const Texts& TextsOf(const IRuleRecord& rule) const;
    void Forget(const IRuleRecord* rule) { m_texts.erase(rule); }

    RuleRecords& m_rules;
    size_t m_shown = 0;
    mutable std::unordered_map<const IRuleRecord*, Texts> m_texts;
    mutable size_t m_textsBuilt = 0;
};
