// Command, menu, toolbar and pane numbers of the main window, as its resources number them.
#pragma once

#include <cstdint>

namespace cmd {

constexpr uint32_t kOpenPolicy = 32770;
constexpr uint32_t kSavePolicy = 32771;
constexpr uint32_t kExit = 32772;
constexpr uint32_t kHelpTopics = 32773;
constexpr uint32_t kAdd = 32775;
constexpr uint32_t kRemove = 32776;
constexpr uint32_t kEdit = 32777;
constexpr uint32_t kRemoveAll = 32778;
constexpr uint32_t kMoveUp = 32779;
constexpr uint32_t kMoveDown = 32780;
constexpr uint32_t kSaveAdvanced = 32792;
constexpr uint32_t kSetPassword = 32793;
constexpr uint32_t kExportRules = 32890;
constexpr uint32_t kImportRules = 32891;

// 0 in a toolbar layout is a separator.
constexpr uint32_t kSeparator = 0;

// The six rule buttons, hidden while another pane than the rule list is on show.
constexpr uint32_t kRuleButtons[] = {kAdd, kRemove, kRemoveAll, kEdit, kMoveUp, kMoveDown};

}  // namespace cmd

namespace menus {
constexpr uint32_t kRules = 267;    // while the Advanced Rules pane is on show
constexpr uint32_t kOptions = 141;  // while any other pane is
}  // namespace menus

namespace panes {
constexpr int kCount = 7;
constexpr int kAdvancedRules = 0;
constexpr int kCategoryList = 1;
constexpr int kGeneral = 2;
constexpr int kNetNeighborhood = 3;
constexpr int kSecurity = 4;
constexpr int kEmailNotification = 5;
constexpr int kLog = 6;
}  // namespace panes

// Control numbers of the main window's template.
namespace ctrl {
constexpr int kPageTree = 1004;
constexpr int kSplitter = 1005;
constexpr int kPlaceholder = 1564;
constexpr int kCategoryList = 1568;
constexpr int kPromptPassword = 1570;
constexpr int kOldPassword = 1565;
constexpr int kNewPassword = 1566;
constexpr int kConfirmPassword = 1567;
// The Set Password dialog's own line for the editor password's length limit, under the fields.
constexpr int kPasswordLimit = 1571;
constexpr int kOk = 1;
constexpr int kCancel = 2;
}  // namespace ctrl
