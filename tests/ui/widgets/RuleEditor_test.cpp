// The rule editor's pages driven by their control numbers.
#include "RuleTestKit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace rulectl;

namespace {

// What a record holds of one page's part, to compare it before and after a visit.
std::string Part(const IRuleRecord& record, int page)
{
    // Reads one page's slice of the record as text, so a test can compare it before and after a
    // visit. Page 0 is the action group plus the interface name, 1 the host group, 2 the services,
    // 3 the schedule plus its enable flag, and any other number the application group.
    const ruletext::RuleView view = ViewOf(record);
    // A missing element reads "none", so an element that was removed or never set also shows up in
    // the comparison.
    const auto dump = [](const auto* element) { return element != nullptr ? std::string(element->Dump().GetText()) : "none"; };
    switch (page) {
    // The interface name is optional; when unset, "no interface" stands in, so setting a name
    // changes the result.
    case 0: return dump(view.actionGroup) + view.npNicName.value_or("no interface");
    case 1: return dump(view.hostGroup);
    case 2: return dump(view.services);
    case 3: return dump(view.timeGroup) + std::to_string(view.enableTimeGroup);
    default: return dump(view.applicationGroup);
    }
}

void Type(QLineEdit* edit, const QString& text)
{
    // Focus comes first so that the key events reach the edit as a user's typing does; keyClicks
    // sends each character as a key press, so the edit's filtering and field moves run, which
    // setText would skip.
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

void Choose(QComboBox* combo, int row)
{
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand to make the page react as it would to a pick.
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}

}  // namespace

TEST(GeneralPage, NewRuleOpensOnBlockAndSavesOneAction)
{
    // A new record opens at the General page with Block on, an empty description limited to 256
    // characters, the screensaver on "Both on and off", all interface cards and no packet log.
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open();
    EXPECT_TRUE(f.Control<QRadioButton>(kBlock)->isChecked());
    EXPECT_EQ(f.Control<QLineEdit>(kDescription)->text(), "");
    EXPECT_EQ(f.Control<QComboBox>(kScreensaver)->currentText(), "Both on and off");
    EXPECT_EQ(f.Control<QComboBox>(kInterface)->currentText(), "All network interface cards");
    EXPECT_FALSE(f.Control<QCheckBox>(kPacketLog)->isChecked());
    EXPECT_EQ(f.Control<QLineEdit>(kDescription)->maxLength(), 256);
    // The sheet's summary pointer is the fixture's record, so the summary text reads the rule
    // being edited.
    EXPECT_EQ(sheet.m_pSummaryRule, &f.record);
    EXPECT_EQ(sheet.Page(0)->SummaryText(),
              "Rule Summary: \nThis rule will block both incoming and outgoing traffic from/to all hosts on all ports "
              "and protocols.  This rule will be applied to all network interface cards.  ");
    Screenshot(&sheet, "rule-general");
    ASSERT_TRUE(sheet.OnOK());

    const IActionGroup* group = f.record.GetActionGroup();
    EXPECT_STREQ(group->GetName(), "KXRACTION");
    ASSERT_EQ(group->GetCount(), 1u);
    int32_t v = -1;
    const IAction* action = group->GetAt(0);
    // Each getter fills v on success (return 0); a failed read shows as -1. Block saves enable 1,
    // packet process 1, log event 1 and raw traffic 0.
    EXPECT_EQ((std::array<int32_t, 4>{action->GetEnable(&v) == 0 ? v : -1, action->GetPacketProcess(&v) == 0 ? v : -1,
                                      action->GetLogEvent(&v) == 0 ? v : -1, action->GetLogRawTraffic(&v) == 0 ? v : -1}),
              (std::array<int32_t, 4>{1, 1, 1, 0}));
    CInlineString text;
    // -2 means the field is unset: an empty description and "Both on and off" write nothing to the
    // record.
    EXPECT_EQ(f.record.GetDescription(text), -2);
    EXPECT_EQ(f.record.GetScreenSaver(&v), -2);
}

TEST(GeneralPage, ControlsWriteTheRecord)
{
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open();
    // Each control writes the record as it changes, so the record is read here without OnOK.
    Type(f.Control<QLineEdit>(kDescription), "Web");
    f.Control<QRadioButton>(kAllow)->click();
    f.Control<QCheckBox>(kPacketLog)->click();
    // Screensaver row 1 stores mode 0, which the summary words as "when the screen saver is off".
    Choose(f.Control<QComboBox>(kScreensaver), 1);
    CInlineString text;
    ASSERT_EQ(f.record.GetDescription(text), 0);
    EXPECT_STREQ(text.GetText(), "Web");
    int32_t v = -1;
    EXPECT_EQ(f.record.GetScreenSaver(&v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(sheet.Page(0)->SummaryText().startsWith(
        "Rule Summary: \nThis rule will allow both incoming and outgoing traffic from/to all hosts on all ports and "
        "protocols, when the screen saver is off."));
    EXPECT_TRUE(sheet.Page(0)->SummaryText().endsWith("This traffic will be recorded in the 'Packet Log'.  "));

    // Clearing the description unsets it; "Both on and off" unsets the screensaver mode.
    f.Control<QLineEdit>(kDescription)->clear();
    // Row 2, "Both on and off", and an empty description both unset their fields again, and none
    // of these changes shows a message.
    Choose(f.Control<QComboBox>(kScreensaver), 2);
    EXPECT_EQ(f.record.GetDescription(text), -2);
    EXPECT_EQ(f.record.GetScreenSaver(&v), -2);
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST(GeneralPage, WhatTheButtonsCannotShowIsKept)
{
    SheetFixture f;
    RuleParts parts;
    // Action 2,1 is a DENY that neither radio button stands for, so the page shows both unchecked.
    f.record.SetActionGroup(parts.Action(2, 1));  // DENY
    f.record.SetNPNicName("eth1");
    // Mode 2 is neither row of the screensaver list, so the list and summary show it as off; OnOK
    // must still keep 2 in the record.
    const int32_t otherMode = 2;  // neither on nor off: the list and the summary read it as off
    f.record.SetScreenSaver(&otherMode);
    const std::string before = Part(f.record, 0);
    CConfigRuleSheet& sheet = f.Open();
    EXPECT_FALSE(f.Control<QRadioButton>(kBlock)->isChecked());
    EXPECT_FALSE(f.Control<QRadioButton>(kAllow)->isChecked());
    EXPECT_EQ(f.Control<QComboBox>(kInterface)->currentText(), "eth1");
    EXPECT_TRUE(sheet.Page(0)->SummaryText().contains("applied to the network interface card eth1."));
    EXPECT_TRUE(sheet.Page(0)->SummaryText().contains(", when the screen saver is off."));
    // OK without touching a control leaves action, interface and mode as they were, even though
    // the page shows them differently.
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(Part(f.record, 0), before);
    int32_t mode = -1;
    EXPECT_EQ(f.record.GetScreenSaver(&mode), 0);
    EXPECT_EQ(mode, 2);

    // Choosing all cards, a button and a mode stores what they show.
    Choose(f.Control<QComboBox>(kInterface), 0);
    f.Control<QRadioButton>(kBlock)->click();
    Choose(f.Control<QComboBox>(kScreensaver), 2);
    EXPECT_EQ(f.record.GetScreenSaver(&mode), -2);
    CInlineString nic;
    EXPECT_EQ(f.record.GetNPNicName(nic), -2);
    int32_t process = -1;
    f.record.GetActionGroup()->GetAt(0)->GetPacketProcess(&process);
    EXPECT_EQ(process, 1);
}

TEST(HostsPage, IpListIsFilteredCheckedAndSaved)
{
    SheetFixture f;
    // Open(1) opens the sheet at the hosts page.
    CConfigRuleSheet& sheet = f.Open(1);
    EXPECT_TRUE(f.Control<QRadioButton>(kAllAddresses)->isChecked());
    EXPECT_FALSE(f.Control<QLineEdit>(kIpList)->isEnabled());
    f.Control<QRadioButton>(kIpAddresses)->click();
    EXPECT_TRUE(f.Control<QLineEdit>(kIpList)->isEnabled());

    // Leaving with an empty list names it.
    EXPECT_FALSE(sheet.SetActivePage(0));
    EXPECT_EQ(f.messages.Texts().back(), "Please enter an IP address in the 'IP Address:' field.");
    EXPECT_EQ(sheet.CurrentPage(), 1);

    Type(f.Control<QLineEdit>(kIpList), "10.0.0.1; 10.0.0.2");
    // The list edit drops ";" and blanks as they are typed, so the two addresses run together into
    // one invalid text, which is refused on leaving.
    EXPECT_EQ(f.Control<QLineEdit>(kIpList)->text(), "10.0.0.110.0.0.2");
    EXPECT_FALSE(sheet.SetActivePage(0));
    EXPECT_EQ(f.messages.Texts().back(), "The IP address(es) you have entered in the 'IP address' field is invalid. "
                                         "Please enter a valid IP Address(es).");

    f.Control<QLineEdit>(kIpList)->clear();
    // Commas separate entries and a dash gives a range; the host column shows the text as typed,
    // and the group is named "Velmor".
    Type(f.Control<QLineEdit>(kIpList), "10.0.0.1,192.168.0.1-192.168.0.76");
    Screenshot(&sheet, "rule-hosts");
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(ruletext::RowColumns(ViewOf(f.record))[1], "IP address(es) 10.0.0.1,192.168.0.1-192.168.0.76");
    EXPECT_STREQ(f.record.GetHostGroup()->GetName(), "Velmor");
}

TEST(HostsPage, MacBytesAndSubnet)
{
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open(1);
    f.Control<QRadioButton>(kMacAddress)->click();
    // A MAC byte is shown upper case, and its second digit moves the focus to the next byte.
    Type(f.Control<QLineEdit>(kMacBytes[0]), "0a");
    EXPECT_EQ(f.Control<QLineEdit>(kMacBytes[0])->text(), "0A");
    EXPECT_TRUE(f.Control<QLineEdit>(kMacBytes[1])->hasFocus());
    // "G" is no hex digit and is dropped, so byte 1 stays empty and the address is refused as
    // incomplete.
    Type(f.Control<QLineEdit>(kMacBytes[1]), "G");
    EXPECT_EQ(f.Control<QLineEdit>(kMacBytes[1])->text(), "");
    EXPECT_FALSE(sheet.SetActivePage(0));
    EXPECT_EQ(f.messages.Texts().back(), "Please enter a MAC address in the 'MAC Address:' field.");
    for (int i = 1; i < 6; ++i)
        Type(f.Control<QLineEdit>(kMacBytes[i]), "b" + QString::number(i));
    // After the last byte is full the focus stays there, since there is no next byte.
    EXPECT_TRUE(f.Control<QLineEdit>(kMacBytes[5])->hasFocus());
    ASSERT_TRUE(sheet.SetActivePage(0));
    EXPECT_EQ(ruletext::RowColumns(ViewOf(f.record))[1], "MAC address 0A-B1-B2-B3-B4-B5");

    ASSERT_TRUE(sheet.SetActivePage(1));
    f.Control<QRadioButton>(kSubnet)->click();
    auto* address = f.Control<CIpAddressCtrl>(kSubnetAddress);
    // A subnet address without a mask is refused on leaving, with a message naming the mask field.
    address->SetAddress(RuleParts::Ip("10.1.0.0"));
    EXPECT_FALSE(sheet.SetActivePage(0));
    EXPECT_EQ(f.messages.Texts().back(), "Please enter a subnet Mask in the 'Net Mask:' field.");
    f.Control<CIpAddressCtrl>(kSubnetMask)->SetAddress(RuleParts::Ip("255.255.0.0"));
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(ruletext::RowColumns(ViewOf(f.record))[1], "Subnet IP address 10.1.0.0 Mask 255.255.0.0");
}

TEST(HostsPage, AnOctetAbove255IsCorrectedWhereItIsTyped)
{
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open(1);
    f.Control<QRadioButton>(kSubnet)->click();
    auto* address = f.Control<CIpAddressCtrl>(kSubnetAddress);
    // An octet over 255 is clamped at once: "999" becomes "255" with a message whose caption is
    // the application's title.
    Type(address->Field(0), "999");
    EXPECT_EQ(address->Field(0)->text(), "255");
    EXPECT_EQ(f.messages.Texts().back(), "999 is not a valid entry. Please specify a value between 0 and 255.");
    EXPECT_EQ(f.messages.shown.back().caption, GetAppTitle());
    for (int i = 1; i < 4; ++i)
        Type(address->Field(i), i < 3 ? "1" : "0");
    auto* mask = f.Control<CIpAddressCtrl>(kSubnetMask);
    for (int i = 0; i < 4; ++i)
        Type(mask->Field(i), i < 3 ? "255" : "0");
    EXPECT_TRUE(sheet.Page(1)->SummaryText().contains("Subnet IP address 255.1.1.0 Mask 255.255.255.0"))
        << sheet.Page(1)->SummaryText().toStdString();
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(ruletext::RowColumns(ViewOf(f.record))[1], "Subnet IP address 255.1.1.0 Mask 255.255.255.0");

    // Text set into a field is held to the same range.
    mask->Field(3)->setText("300");
    EXPECT_EQ(mask->Field(3)->text(), "255");
    EXPECT_EQ(f.messages.Texts().back(), "300 is not a valid entry. Please specify a value between 0 and 255.");
}

TEST(HostsPage, AnAddressIsTypedAsItIsWritten)
{
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open(1);
    f.Control<QRadioButton>(kSubnet)->click();
    // Each key goes where the focus is, as the user's keys do.
    const auto typeFrom = [&](QLineEdit* first, const QString& keys) {
        first->setFocus();
        for (const QChar key : keys)
            QTest::keyClick(sheet.focusWidget(), key == '\b' ? Qt::Key_Backspace : Qt::Key(key.unicode()),
                            Qt::NoModifier);
    };
    const auto fields = [](CIpAddressCtrl* address) {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << address->Field(i)->text();
        return texts.join(QLatin1Char('|')).toStdString();
    };
    auto* address = f.Control<CIpAddressCtrl>(kSubnetAddress);
    auto* mask = f.Control<CIpAddressCtrl>(kSubnetMask);
    typeFrom(address->Field(0), "10.1.2.0");
    EXPECT_EQ(fields(address), "10|1|2|0");
    // Three digits already moved on: the dot after them is not a second move.
    typeFrom(mask->Field(0), "255.255.255.0");
    EXPECT_EQ(fields(mask), "255|255|255|0");
    // A dot in an empty field stays there; Backspace from an empty field goes back.
    typeFrom(address->Field(3), "\b.\b\b7");
    EXPECT_EQ(fields(address), "10|1|7|");
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST(HostsPage, APastedAddressFillsTheFields)
{
    const auto fields = [](CIpAddressCtrl* address) {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << address->Field(i)->text();
        return texts.join(QLatin1Char('|')).toStdString();
    };
    struct Case
    {
        const char* before;  // the fields' texts
        int field;
        const char* clip;
        const char* after;
    };
    // Each case gives the fields' texts before, the focused field, the clipboard text and the
    // texts after Ctrl+V; no case shows a message, even a refused one.
    const Case cases[] = {
        {"|||", 0, "192.168.5.0", "192|168|5|0"},
        {"10|1||", 2, " 172.16.0.9 ", "172|16|0|9"},  // a whole address fills the whole control
        {"10|1||", 2, "5.0", "10|1|5|0"},               // part of one fills from that field on
        {"10|1||", 3, "5.0", "10|1||"},                 // more parts than fields: refused
        {"10|1||", 2, "5.x", "10|1||"},
        {"|||", 0, "1234.1.1.1", "|||"},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        f.Open(1);
        f.Control<QRadioButton>(kSubnet)->click();
        auto* address = f.Control<CIpAddressCtrl>(kSubnetAddress);
        // The "|"-joined texts give the four fields, with an empty string for a blank field.
        const QStringList before = QString(c.before).split(QLatin1Char('|'));
        for (int i = 0; i < 4; ++i)
            address->Field(i)->setText(before[i]);
        QGuiApplication::clipboard()->setText(c.clip);
        address->Field(c.field)->setFocus();
        // Surrounding blanks are trimmed; a four-part address fills all four fields whatever field
        // has the focus, and fewer parts fill from the focused field on. A paste with more parts
        // than fields remain, a non-digit or a part of four digits changes nothing.
        QTest::keyClick(address->Field(c.field), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(fields(address), c.after) << c.clip;
        EXPECT_TRUE(f.messages.shown.empty()) << c.clip;
    }

    // The context menu's Paste takes the same way; a number above 255 is corrected as when typed.
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open(1);
    f.Control<QRadioButton>(kSubnet)->click();
    auto* mask = f.Control<CIpAddressCtrl>(kSubnetMask);
    QGuiApplication::clipboard()->setText("255.255.300.0");
    // QLineEdit::paste, as the context menu's Paste uses, takes the same path: 300 in the third
    // part becomes 255 with one message.
    mask->Field(0)->paste();
    EXPECT_EQ(fields(mask), "255|255|255|0");
    EXPECT_EQ(f.messages.Texts(), std::vector<std::string>{"300 is not a valid entry. Please specify a value between 0 and 255."});
    QGuiApplication::clipboard()->setText("10.20.30.0");
    f.Control<CIpAddressCtrl>(kSubnetAddress)->Field(0)->paste();
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(ruletext::RowColumns(ViewOf(f.record))[1], "Subnet IP address 10.20.30.0 Mask 255.255.255.0");
}

namespace {

// The texts of an address's fields, joined by "|".
std::string FieldTexts(const std::vector<QLineEdit*>& fields)
{
    // Joins the fields' texts with "|", so a blank field shows as nothing between two bars.
    QStringList texts;
    for (const QLineEdit* field : fields)
        texts << field->text();
    return texts.join(QLatin1Char('|')).toStdString();
}

std::vector<QLineEdit*> MacFields(SheetFixture& f)
{
    // The six byte fields, in the order kMacBytes lists them.
    std::vector<QLineEdit*> fields;
    for (const int id : kMacBytes)
        fields.push_back(f.Control<QLineEdit>(id));
    return fields;
}

// The bytes of "00-1A-2B-3C-4D-5E".
std::array<uint8_t, 6> MacOf(const char* text)
{
    // Splits on "-" and reads each part as hex, so "5E" gives 0x5E; a text with fewer than six
    // parts throws in QStringList::at.
    const QStringList bytes = QString(text).split(QLatin1Char('-'));
    std::array<uint8_t, 6> mac{};
    for (size_t i = 0; i < mac.size(); ++i)
        mac[i] = static_cast<uint8_t>(bytes.at(static_cast<qsizetype>(i)).toUInt(nullptr, 16));
    return mac;
}

std::vector<QLineEdit*> AddressFields(CIpAddressCtrl* address)
{
    // The four octet fields of an address control, from the first.
    std::vector<QLineEdit*> fields;
    for (int i = 0; i < 4; ++i)
        fields.push_back(address->Field(i));
    return fields;
}

std::vector<QLineEdit*> FieldsOf(SheetFixture& f, int choice)
{
    // kSubnet gives the subnet address fields; any other choice gives the MAC bytes.
    return choice == kSubnet ? AddressFields(f.Control<CIpAddressCtrl>(kSubnetAddress)) : MacFields(f);
}

// The hosts page of a rule for the MAC address or the subnet whose fields read `before` ("|" between
// them), or of a new rule with that choice clicked when they are all blank: the page fills them, as
// it does for the user.
CConfigRuleSheet& OpenWith(SheetFixture& f, int choice, const char* before)
{
    // The fields count as blank only when every part is empty, so "|||||" opens a new rule and
    // clicks the choice.
    const QStringList texts = QString(before).split(QLatin1Char('|'));
    const bool blank = texts.join(QString()).isEmpty();
    RuleParts parts;
    if (!blank && choice == kSubnet)
        f.record.SetHostGroup(parts.Subnet(texts.join(QLatin1Char('.')).toStdString().c_str(), "255.255.255.0"));
    else if (!blank)
        f.record.SetHostGroup(parts.Mac({MacOf(texts.join(QLatin1Char('-')).toStdString().c_str())}));
    CConfigRuleSheet& sheet = f.Open(1);
    if (blank)
        f.Control<QRadioButton>(choice)->click();
    // Checks that the page shows the setup as given, so each case starts from the fields it names.
    EXPECT_EQ(FieldTexts(FieldsOf(f, choice)), before);
    return sheet;
}

}  // namespace

// Backspace right after a separator ended a field takes the separator back: the field again as it was
// typed ("1", not the "01" a MAC byte was padded to), whatever the next field held, so that the next
// digit joins it.
TEST(HostsPage, BackspaceAfterASeparatorGoesBackToTheFieldAsTyped)
{
    // Each case types keys into one field, its text selected, and checks all the fields' texts and
    // where the focus ends.
    struct Case
    {
        int choice;          // the MAC address or the subnet
        const char* before;  // the fields' texts
        int field;           // typed from, its text selected
        const char* keys;    // "\b" is Backspace
        const char* after;
        int focus;           // the field that has the focus after
    };
    // E.g. "1:\b5" in byte 0: "1" then ":" ends the byte as "01" and moves to byte 1; Backspace
    // takes the separator back, leaving byte 0 as "1" with the focus; "5" makes "15", which is
    // full and moves the focus to byte 1. In the subnet, "15" is not three digits, so the focus
    // stays on field 0.
    const Case cases[] = {
        {kMacAddress, "|||||", 0, "1:\b5", "15|||||", 1},
        {kMacAddress, "|||||", 0, "a:\bb", "AB|||||", 1},
        {kMacAddress, "|||||", 0, "1-\b5", "15|||||", 1},
        {kMacAddress, "|||||", 0, "1 \b5", "15|||||", 1},
        {kMacAddress, "11|22|33|44|55|66", 0, "1:\b5", "15|22|33|44|55|66", 1},
        {kMacAddress, "|||||", 5, "1:\b5", "|||||15", 5},
        // A separator after a full byte ended it too: Backspace takes the separator, then a digit.
        {kMacAddress, "11|22|33|44|55|66", 0, "12:\b\b3", "13|22|33|44|55|66", 1},
        // A run of separators is taken back as one.
        {kMacAddress, "11|22|33|44|55|66", 0, "1:: \b5", "15|22|33|44|55|66", 1},
        {kMacAddress, "11|22|33|44|55|66", 0, "12..\b\b3", "13|22|33|44|55|66", 1},
        {kSubnet, "10|1|2|3", 0, "1..\b5", "15|1|2|3", 0},
        {kSubnet, "|||", 0, "1.\b5", "15|||", 0},
        {kSubnet, "10|1|2|3", 0, "1.\b5", "15|1|2|3", 0},
    };
    for (const Case& c : cases) {
        // '\b' is written as "<Backspace>" so that the trace reads in the failure output.
        SCOPED_TRACE(QString(c.keys).replace(QLatin1Char('\b'), "<Backspace>").toStdString() + " over " + c.before);
        SheetFixture f;
        CConfigRuleSheet& sheet = OpenWith(f, c.choice, c.before);
        const std::vector<QLineEdit*> fields = FieldsOf(f, c.choice);
        fields[static_cast<size_t>(c.field)]->setFocus();
        fields[static_cast<size_t>(c.field)]->selectAll();
        // Keys go to the focus widget each time, following the control's own moves.
        for (const char key : std::string(c.keys)) {
            if (key == '\b') {
                QTest::keyClick(sheet.focusWidget(), Qt::Key_Backspace);
                continue;
            }
            // ":" comes with Shift pressed on its own first, as a keyboard sends it.
            const bool shifted = key == ':';
            if (shifted)
                QTest::keyPress(sheet.focusWidget(), Qt::Key_Shift, Qt::ShiftModifier);
            QTest::keyClick(sheet.focusWidget(), key, shifted ? Qt::ShiftModifier : Qt::NoModifier);
            if (shifted)
                QTest::keyRelease(sheet.focusWidget(), Qt::Key_Shift);
        }
        EXPECT_EQ(FieldTexts(fields), c.after);
        EXPECT_EQ(sheet.focusWidget(), fields[static_cast<size_t>(c.focus)]);
        EXPECT_EQ(f.messages.Texts(), std::vector<std::string>{});
    }
}

// Backspace takes back only the separator just typed: once the focus has left the bytes and come back
// without a key, or text came in by an input method or a drop, it is an ordinary Backspace.
TEST(HostsPage, BackspaceTakesNoSeparatorBackOnceTheFocusLeftOrTextCameIn)
{
    // What happens between "1:" and the keys after: another window taking the focus, a click on
    // another control, an input-method commit, or a drop.
    enum Between { kWindowLeft, kControlClicked, kComposed, kDropped };
    struct Case
    {
        Between between;     // what came between "1:" and the keys after
        const char* before;  // the bytes' texts
        const char* keys;    // "\b" is Backspace
        const char* after;
        int focus;
    };
    // With the window left and back, byte 1's old "BB" is still selected, so Backspace clears it
    // and "5" gives "5". After a click elsewhere the focus returns without a selection, so
    // Backspace takes one "B" and "5" makes "B5", which is full and moves on to byte 2.
    const Case cases[] = {
        // Back in byte 2, Backspace clears its old text where it stayed selected, else takes its last
        // digit.
        {kWindowLeft, "AA|BB|CC|DD|EE|FF", "\b5", "01|5|CC|DD|EE|FF", 1},
        {kControlClicked, "AA|BB|CC|DD|EE|FF", "\b5", "01|B5|CC|DD|EE|FF", 2},
        // "5" came into byte 2; Backspace takes it.
        {kComposed, "|||||", "\b", "01|||||", 1},
        {kDropped, "|||||", "\b", "01|||||", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.between));
        SheetFixture f;
        CConfigRuleSheet& sheet = OpenWith(f, kMacAddress, c.before);
        const std::vector<QLineEdit*> fields = MacFields(f);
        fields[0]->setFocus();
        fields[0]->selectAll();
        // "1" then ":" ends byte 0 as "01" and moves to byte 1, setting up a separator that
        // Backspace could take back.
        QTest::keyClick(sheet.focusWidget(), '1');
        QTest::keyClick(sheet.focusWidget(), ':', Qt::ShiftModifier);
        ASSERT_EQ(sheet.focusWidget(), fields[1]);
        switch (c.between) {
        case kWindowLeft: {
            // A second window takes the active state, then the sheet gets it back, so the focus
            // returns to byte 1 without a key.
            QWidget other;
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            sheet.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
            break;
        }
        case kControlClicked:
            // The radio button takes the focus; setting it back to byte 1 by hand brings it back
            // without any key.
            QTest::mouseClick(f.Control<QRadioButton>(kMacAddress), Qt::LeftButton);
            ASSERT_NE(sheet.focusWidget(), fields[1]);
            fields[1]->setFocus(Qt::ActiveWindowFocusReason);
            break;
        case kComposed: {
            // An input method commits "5" into byte 1, as composed text would.
            QInputMethodEvent composed;
            composed.setCommitString("5");
            QApplication::sendEvent(fields[1], &composed);
            break;
        }
        case kDropped: {
            QMimeData text;
            text.setText("5");
            const QPoint at = fields[1]->rect().center();
            // The drag-enter event comes before the drop, as in a real drag, so the field receives
            // "5" by a drop.
            QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(fields[1], &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(fields[1], &drop);
            break;
        }
        }
        // In every case the focus is back on byte 1 before the keys, so only how it got there
        // differs.
        ASSERT_EQ(sheet.focusWidget(), fields[1]);
        for (const char key : std::string(c.keys))
            QTest::keyClick(sheet.focusWidget(), key == '\b' ? Qt::Key_Backspace : Qt::Key(key));
        EXPECT_EQ(FieldTexts(fields), c.after);
        EXPECT_EQ(sheet.focusWidget(), fields[static_cast<size_t>(c.focus)]);
    }
}

// Backspace in the MAC bytes goes back as in the address fields: from an empty byte, and right after a
// full byte moved the focus on, where it takes that byte's last digit (the typo it was pressed for).
TEST(HostsPage, BackspaceInTheMacBytesGoesBackAsInTheAddressFields)
{
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open(1);
    f.Control<QRadioButton>(kMacAddress)->click();
    const std::vector<QLineEdit*> fields = MacFields(f);
    fields[0]->setFocus();
    // "12" fills byte 0 and moves to byte 1; Backspace right after goes back and takes the "2";
    // "3" makes "13", full again, so the focus ends on byte 1.
    for (const char key : std::string("12\b3"))
        QTest::keyClick(sheet.focusWidget(), key == '\b' ? Qt::Key_Backspace : Qt::Key(key));
    EXPECT_EQ(FieldTexts(fields), "13|||||");
    EXPECT_EQ(sheet.focusWidget(), fields[1]);
    // From an empty byte the focus goes back, and nothing is taken.
    fields[2]->setFocus();
    QTest::keyClick(sheet.focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(sheet.focusWidget(), fields[1]);
    EXPECT_EQ(FieldTexts(fields), "13|||||");
}

// An address typed over the rule's own, from a click into its first field, is saved as typed, its
// separators ending each field; the same text pasted there gives the same address.
TEST(HostsPage, AnAddressTypedOverAnotherGivesWhatPastingItGives)
{
    enum How { kTyped, kPasted };
    struct Case
    {
        How how;
        int choice;          // the MAC address or the subnet
        const char* before;  // the rule's address, none for a new rule
        const char* text;
        const char* after;   // the fields' texts
        const char* column;  // the host column once saved
    };
    // Each case types or pastes the text into the first field after a click and checks the fields
    // and the saved host column. Typed MAC text that ends without a separator leaves the last byte
    // unpadded ("F" or "6"), while a paste pads it; both save as two digits. Runs of four hex
    // digits split into two bytes each ("0123" gives 01 and 23). Subnet octets of three digits
    // move on with no dot, so "172016000001" fills 172|016|000|001 and saves as 172.16.0.1.
    const Case cases[] = {
        {kTyped, kMacAddress, "00-1A-2B-3C-4D-5E", "0:1a:2b:3c:4d:5e", "00|1A|2B|3C|4D|5E",
         "MAC address 00-1A-2B-3C-4D-5E"},
        {kPasted, kMacAddress, "00-1A-2B-3C-4D-5E", "0:1a:2b:3c:4d:5e", "00|1A|2B|3C|4D|5E",
         "MAC address 00-1A-2B-3C-4D-5E"},
        {kTyped, kMacAddress, nullptr, "0:1a:2b:3c:4d:5e", "00|1A|2B|3C|4D|5E", "MAC address 00-1A-2B-3C-4D-5E"},
        {kTyped, kMacAddress, "11-22-33-44-55-66", "0:1a:2b:3c:4d:5e", "00|1A|2B|3C|4D|5E",
         "MAC address 00-1A-2B-3C-4D-5E"},
        {kTyped, kMacAddress, "11-22-33-44-55-66", "0:1A:2B:3C:4D:5E", "00|1A|2B|3C|4D|5E",
         "MAC address 00-1A-2B-3C-4D-5E"},
        {kTyped, kMacAddress, "00-1A-2B-3C-4D-5E", "a:b:c:d:e:f", "0A|0B|0C|0D|0E|F",
         "MAC address 0A-0B-0C-0D-0E-0F"},
        {kPasted, kMacAddress, "00-1A-2B-3C-4D-5E", "a:b:c:d:e:f", "0A|0B|0C|0D|0E|0F",
         "MAC address 0A-0B-0C-0D-0E-0F"},
        // Bytes the rule has show one digit ("A"): typed over all the same.
        {kTyped, kMacAddress, "0A-0B-0C-0D-0E-0F", "1-2a-3b-4c-5d-6e", "01|2A|3B|4C|5D|6E",
         "MAC address 01-2A-3B-4C-5D-6E"},
        {kTyped, kMacAddress, "00-1A-2B-3C-4D-5E", "a1b2c3d4e5f6", "A1|B2|C3|D4|E5|F6", "MAC address A1-B2-C3-D4-E5-F6"},
        {kPasted, kMacAddress, "00-1A-2B-3C-4D-5E", "a1b2c3d4e5f6", "A1|B2|C3|D4|E5|F6",
         "MAC address A1-B2-C3-D4-E5-F6"},
        {kTyped, kMacAddress, "00-1A-2B-3C-4D-5E", "ff", "FF|1A|2B|3C|4D|5E", "MAC address FF-1A-2B-3C-4D-5E"},
        // A blank or a dot ends a byte as ":" and "-" do, typed or pasted.
        {kTyped, kMacAddress, nullptr, "0 1a 2b 3c 4d 5e", "00|1A|2B|3C|4D|5E", "MAC address 00-1A-2B-3C-4D-5E"},
        {kPasted, kMacAddress, nullptr, "0 1a 2b 3c 4d 5e", "00|1A|2B|3C|4D|5E", "MAC address 00-1A-2B-3C-4D-5E"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "1.2.3.4.5.6", "01|02|03|04|05|6", "MAC address 01-02-03-04-05-06"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "1.2.3.4.5.6", "01|02|03|04|05|06",
         "MAC address 01-02-03-04-05-06"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "0123.4567.89ab", "01|23|45|67|89|AB",
         "MAC address 01-23-45-67-89-AB"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "0123.4567.89ab", "01|23|45|67|89|AB",
         "MAC address 01-23-45-67-89-AB"},
        // Separators in a row count as one, typed over the old bytes or pasted, mixed or trailing too.
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "12  34  56  78  9a  bc", "12|34|56|78|9A|BC",
         "MAC address 12-34-56-78-9A-BC"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "12  34  56  78  9a  bc", "12|34|56|78|9A|BC",
         "MAC address 12-34-56-78-9A-BC"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "0123  4567  89ab", "01|23|45|67|89|AB",
         "MAC address 01-23-45-67-89-AB"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "0123  4567  89ab", "01|23|45|67|89|AB",
         "MAC address 01-23-45-67-89-AB"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "00: 1a: 2b: 3c: 4d: 5e", "00|1A|2B|3C|4D|5E",
         "MAC address 00-1A-2B-3C-4D-5E"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "00: 1a: 2b: 3c: 4d: 5e", "00|1A|2B|3C|4D|5E",
         "MAC address 00-1A-2B-3C-4D-5E"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "12. 34. 56. 78. 9a. bc", "12|34|56|78|9A|BC",
         "MAC address 12-34-56-78-9A-BC"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "12. 34. 56. 78. 9a. bc", "12|34|56|78|9A|BC",
         "MAC address 12-34-56-78-9A-BC"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "1   2 3 4 5 6", "01|02|03|04|05|6", "MAC address 01-02-03-04-05-06"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "1   2 3 4 5 6", "01|02|03|04|05|06",
         "MAC address 01-02-03-04-05-06"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", " 1 2 3 4 5 6", "01|02|03|04|05|6", "MAC address 01-02-03-04-05-06"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", " 1 2 3 4 5 6", "01|02|03|04|05|06",
         "MAC address 01-02-03-04-05-06"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "1:2-3:4-5:6", "01|02|03|04|05|6", "MAC address 01-02-03-04-05-06"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "1:2-3:4-5:6", "01|02|03|04|05|06", "MAC address 01-02-03-04-05-06"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "0:1a 2b:3c:4d:5e", "00|1A|2B|3C|4D|5E",
         "MAC address 00-1A-2B-3C-4D-5E"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "0:1a 2b:3c:4d:5e", "00|1A|2B|3C|4D|5E",
         "MAC address 00-1A-2B-3C-4D-5E"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "1::2:3:4:5:6", "01|02|03|04|05|6", "MAC address 01-02-03-04-05-06"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "1::2:3:4:5:6", "01|02|03|04|05|06",
         "MAC address 01-02-03-04-05-06"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "1 . 2 . 3 . 4 . 5 . 6", "01|02|03|04|05|6",
         "MAC address 01-02-03-04-05-06"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "1 . 2 . 3 . 4 . 5 . 6", "01|02|03|04|05|06",
         "MAC address 01-02-03-04-05-06"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "1:2:3:4:5:6:", "01|02|03|04|05|06", "MAC address 01-02-03-04-05-06"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "1:2:3:4:5:6:", "01|02|03|04|05|06",
         "MAC address 01-02-03-04-05-06"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "0123.4567.89ab.", "01|23|45|67|89|AB",
         "MAC address 01-23-45-67-89-AB"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "0123.4567.89ab.", "01|23|45|67|89|AB",
         "MAC address 01-23-45-67-89-AB"},
        {kTyped, kMacAddress, "AA-BB-CC-DD-EE-FF", "001a2b-3c4d5e", "00|1A|2B|3C|4D|5E", "MAC address 00-1A-2B-3C-4D-5E"},
        {kPasted, kMacAddress, "AA-BB-CC-DD-EE-FF", "001a2b-3c4d5e", "00|1A|2B|3C|4D|5E",
         "MAC address 00-1A-2B-3C-4D-5E"},
        {kTyped, kSubnet, "192.168.5.172", ".10..1..2..3", "10|1|2|3", "Subnet IP address 10.1.2.3 Mask 255.255.255.0"},
        {kPasted, kSubnet, "192.168.5.172", ".10..1..2..3", "10|1|2|3", "Subnet IP address 10.1.2.3 Mask 255.255.255.0"},
        {kTyped, kSubnet, "192.168.5.172", "10.1.2.3", "10|1|2|3", "Subnet IP address 10.1.2.3 Mask 255.255.255.0"},
        {kPasted, kSubnet, "192.168.5.172", "10.1.2.3", "10|1|2|3", "Subnet IP address 10.1.2.3 Mask 255.255.255.0"},
        {kTyped, kSubnet, "192.168.5.172", "172016000001", "172|016|000|001",
         "Subnet IP address 172.16.0.1 Mask 255.255.255.0"},
        {kTyped, kSubnet, "192.168.5.172", "172.016.0.1", "172|016|0|1", "Subnet IP address 172.16.0.1 Mask 255.255.255.0"},
        {kTyped, kSubnet, "192.168.5.172", "1.2.3.4", "1|2|3|4", "Subnet IP address 1.2.3.4 Mask 255.255.255.0"},
    };
    RuleParts parts;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how == kTyped ? "typed " : "pasted ") + c.text);
        SheetFixture f;
        // A subnet rule is built from the text and a fixed mask, a MAC rule from the parsed bytes;
        // a null before opens a new rule.
        if (c.before != nullptr && c.choice == kSubnet)
            f.record.SetHostGroup(parts.Subnet(c.before, "255.255.255.0"));
        else if (c.before != nullptr)
            f.record.SetHostGroup(parts.Mac({MacOf(c.before)}));
        CConfigRuleSheet& sheet = f.Open(1);
        if (c.before == nullptr)
            f.Control<QRadioButton>(c.choice)->click();
        const std::vector<QLineEdit*> fields =
            c.choice == kSubnet ? AddressFields(f.Control<CIpAddressCtrl>(kSubnetAddress)) : MacFields(f);
        // Where the click lands in the first field, the caret does not decide what typing replaces.
        QTest::mouseClick(fields[0], Qt::LeftButton, {}, fields[0]->rect().center());
        QApplication::processEvents();
        ASSERT_TRUE(fields[0]->hasFocus());
        if (c.how == kTyped) {
            // As a keyboard sends them: ":" and capitals come with Shift pressed on its own first.
            for (const char key : std::string(c.text)) {
                // ":" and capitals need Shift, sent as its own press first as a keyboard does.
                const bool shifted = key == ':' || (key >= 'A' && key <= 'Z');
                if (shifted)
                    QTest::keyPress(sheet.focusWidget(), Qt::Key_Shift, Qt::ShiftModifier);
                QTest::keyClick(sheet.focusWidget(), key, shifted ? Qt::ShiftModifier : Qt::NoModifier);
                if (shifted)
                    QTest::keyRelease(sheet.focusWidget(), Qt::Key_Shift);
            }
        } else {
            QGuiApplication::clipboard()->setText(c.text);
            QTest::keyClick(sheet.focusWidget(), Qt::Key_V, Qt::ControlModifier);
        }
        QApplication::processEvents();
        EXPECT_EQ(FieldTexts(fields), c.after);
        EXPECT_EQ(f.messages.Texts(), std::vector<std::string>{});
        // The summary names the address on show before the page is left.
        EXPECT_TRUE(sheet.Page(1)->SummaryText().contains(QString(c.column)))
            << sheet.Page(1)->SummaryText().toStdString();
        // A single screenshot, for the new rule with a typed MAC address.
        if (c.how == kTyped && c.choice == kMacAddress && c.before == nullptr)
            Screenshot(&sheet, "rule-hosts-mac-typed");
        ASSERT_TRUE(sheet.OnOK());
        EXPECT_EQ(ruletext::RowColumns(ViewOf(f.record))[1], c.column);
    }
}

TEST(HostsPage, APastedMacAddressFillsTheBytesOrIsRefusedWhole)
{
    // Each case pastes into one byte, at the end of its text or over it when selected, and says
    // whether the paste is refused.
    struct Case
    {
        const char* before;  // the bytes' texts
        int field;           // pasted into, after its text (or over it, when selected)
        const char* clip;
        const char* after;
        bool refused;
        bool selected = false;
    };
    // A refused paste changes no byte and shows one message; an accepted one fills all six bytes
    // or, for a single byte, only the focused one.
    const Case cases[] = {
        // After a byte's own digits, only what was pasted counts.
        {"11|22|33|44|55|66", 2, "0:1a:2b:3c:4d:5e", "00|1A|2B|3C|4D|5E", false},
        // A refusal quotes the whole paste, also where it begins as the byte it replaced.
        {"0|1A|2B|3C|4D|5E", 0, "00:1a:2b:3c:4d", "0|1A|2B|3C|4D|5E", true, true},
        {"0|1A|2B|3C|4D|5E", 5, "aa:bb:cc:dd:5e", "0|1A|2B|3C|4D|5E", true, true},
        {"|||||", 0, "00:1a:2b:3c:4d:5e", "00|1A|2B|3C|4D|5E", false},
        {"11|22|33|44|55|66", 0, "00-1A-2B-3C-4D-5E", "00|1A|2B|3C|4D|5E", false},
        {"11|22|33|44|55|66", 3, " 001a2b3c4d5e ", "00|1A|2B|3C|4D|5E", false},
        {"|||||", 2, "0:1a:2b:3c:4d:e", "00|1A|2B|3C|4D|0E", false},
        {"|||||", 0, "1a", "1A|||||", false},                                // one byte, as typed
        {"11|22|33|44|55|66", 0, "00:1a:2b:3c:4d", "11|22|33|44|55|66", true},  // five bytes
        {"0|1A|2B|3C|4D|5E", 0, "aa:bb:cc:dd:ee", "0|1A|2B|3C|4D|5E", true},
        {"11|22|33|44|55|66", 1, "00:1a-2b:3c:4d:5e", "00|1A|2B|3C|4D|5E", false},  // as typed
        {"11|22|33|44|55|66", 1, "123.4567.89ab", "11|22|33|44|55|66", true},      // a digit lost?
        {"11|22|33|44|55|66", 1, "00:1a:2b:3c:4d:5g", "11|22|33|44|55|66", true},
        {"|||||", 0, "001a2b3c4d5", "|||||", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        SheetFixture f;
        CConfigRuleSheet& sheet = OpenWith(f, kMacAddress, c.before);
        const std::vector<QLineEdit*> fields = MacFields(f);
        QGuiApplication::clipboard()->setText(c.clip);
        fields[static_cast<size_t>(c.field)]->setFocus();
        // end(false) puts the caret after the byte's text without selecting it, so the paste lands
        // after the existing digits.
        fields[static_cast<size_t>(c.field)]->end(false);
        if (c.selected)
            fields[static_cast<size_t>(c.field)]->selectAll();
        QTest::keyClick(fields[static_cast<size_t>(c.field)], Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(FieldTexts(fields), c.after);
        // A refusal names what was pasted and says that the bytes on show are not it.
        const std::string refusal = std::string("The pasted text \"") + QString(c.clip).trimmed().toStdString() +
                                    "\" is not a MAC address of six bytes, such as 00-1A-2B-3C-4D-5E. The MAC "
                                    "address fields are unchanged.";
        EXPECT_EQ(f.messages.Texts(), c.refused ? std::vector<std::string>{refusal} : std::vector<std::string>{});
        // 17 is six bytes of two characters plus five "|" (6 × 2 + 5), so only a complete address
        // is saved and its column checked; "1A|||||" has 7 characters and is not.
        if (!c.refused && std::string(c.after).size() == 17) {
            ASSERT_TRUE(sheet.OnOK());
            EXPECT_EQ(ruletext::RowColumns(ViewOf(f.record))[1],
                      "MAC address " + QString(c.after).replace('|', '-').toStdString());
        }
    }
}

TEST(HostsPage, AnAddressWithABlankFieldIsNotSavedAsZero)
{
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open(1);
    f.Control<QRadioButton>(kSubnet)->click();
    auto* address = f.Control<CIpAddressCtrl>(kSubnetAddress);
    auto* mask = f.Control<CIpAddressCtrl>(kSubnetMask);
    // "192" fills field 0 and moves the focus to field 1.
    Type(address->Field(0), "192");
    mask->SetAddress(RuleParts::Ip("255.255.255.0"));
    // With blank fields the summary is empty rather than naming an address with zeros.
    EXPECT_EQ(sheet.Page(1)->SummaryText(), "");
    // OK is refused with the net-address message, the focus goes to the first blank field and no
    // host group is written.
    EXPECT_FALSE(sheet.OnOK());
    EXPECT_EQ(f.messages.Texts().back(), "Please enter a subnet address in the 'Net Address:' field.");
    EXPECT_TRUE(address->Field(1)->hasFocus());
    EXPECT_EQ(f.record.GetHostGroup(), nullptr);
    // What was typed stays to be finished.
    EXPECT_EQ(address->Field(0)->text(), "192");
    for (int i = 1; i < 4; ++i)
        Type(address->Field(i), "0");
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(ruletext::RowColumns(ViewOf(f.record))[1], "Subnet IP address 192.0.0.0 Mask 255.255.255.0");
}

TEST(HostsPage, GroupsThePageCannotShowAreKept)
{
    RuleParts parts;
    // A DNS host and a MAC group of two addresses are groups the page cannot show: it shows All
    // addresses, and OK keeps the group as it was.
    for (IHostGroup* group : {parts.Dns("example.org"), parts.Mac({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 7}})}) {
        SheetFixture f;
        f.record.SetHostGroup(group);
        const std::string before = Part(f.record, 1);
        CConfigRuleSheet& sheet = f.Open(1);
        EXPECT_TRUE(f.Control<QRadioButton>(kAllAddresses)->isChecked());
        ASSERT_TRUE(sheet.OnOK());
        EXPECT_EQ(Part(f.record, 1), before);
    }
}

TEST(PortsPage, RowsTextsAndChecks)
{
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open(2);
    auto* protocol = f.Control<QComboBox>(kProtocol);
    // ALL protocols leaves the direction disabled; protocol row 0 gives TCP.
    EXPECT_EQ(protocol->currentText(), "ALL");
    EXPECT_FALSE(f.Control<QComboBox>(kDirection)->isEnabled());
    Choose(protocol, 0);
    auto* remote = f.Control<QComboBox>(kRemotePorts);
    EXPECT_EQ(remote->count(), 10);
    // The remote list has ten rows; row 2 stores ports 20,21, and direction row 0 is incoming.
    Choose(remote, 2);  // FTP(20,21)
    Choose(f.Control<QComboBox>(kDirection), 0);
    EXPECT_EQ(ruletext::RowColumns(ViewOf(f.record))[2], "TCP remote port(s) 20,21; incoming traffic");

    auto* local = f.Control<QComboBox>(kLocalPorts);
    local->lineEdit()->setFocus();
    // 65536 is one over the largest 16-bit port, 65535, so leaving is refused with the local-port
    // message.
    QTest::keyClicks(local->lineEdit(), "65536");
    EXPECT_FALSE(sheet.SetActivePage(0));
    EXPECT_EQ(f.messages.Texts().back(), "Please enter a valid local port in the 'Local Port' field.");
    local->lineEdit()->clear();
    // The list drops the blank and the "x" as typed, keeping "10,25".
    QTest::keyClicks(local->lineEdit(), "10, 25x");
    EXPECT_EQ(local->currentText(), "10,25");
    Screenshot(&sheet, "rule-ports");

    // ICMP checks survive a visit to TCP.
    Choose(protocol, 2);
    auto* icmp = f.Control<QListWidget>(kIcmpTypes);
    ASSERT_EQ(icmp->count(), 15);
    EXPECT_FALSE(sheet.SetActivePage(0));
    EXPECT_EQ(f.messages.Texts().back(), "Please select at least one 'ICMP type'");
    // The fifth type is saved as type 8, and its check survives a switch to TCP and back.
    icmp->item(4)->setCheckState(Qt::Checked);
    Choose(protocol, 0);
    Choose(protocol, 2);
    EXPECT_EQ(icmp->item(4)->checkState(), Qt::Checked);
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(ruletext::RowColumns(ViewOf(f.record))[2], "ICMP type 8; incoming traffic");

    // Reopened, a stored text shows as it stands, not as a row.
    SheetFixture g;
    RuleParts parts;
    // A stored remote text with no direction reopens as that text with direction Both.
    g.record.SetServices(parts.Tcp("20,21", nullptr, std::nullopt));
    g.Open(2);
    EXPECT_EQ(g.Control<QComboBox>(kRemotePorts)->currentText(), "20,21");
    EXPECT_EQ(g.Control<QComboBox>(kDirection)->currentText(), "Both");
}

TEST(PortsPage, TheSummaryNeverDescribesARefusedPort)
{
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open(2);
    Choose(f.Control<QComboBox>(kProtocol), 0);
    auto* local = f.Control<QComboBox>(kLocalPorts);
    local->lineEdit()->setFocus();
    // Each prefix "9" to "9999" is a valid port while typing, but once the text is refused the
    // summary says nothing about ports.
    QTest::keyClicks(local->lineEdit(), "99999999");
    // Refused: no word on local ports, and none of the earlier keystrokes' values.
    EXPECT_FALSE(sheet.Page(2)->SummaryText().contains("port(s)")) << sheet.Page(2)->SummaryText().toStdString();
    EXPECT_FALSE(sheet.SetActivePage(0));

    // A valid port brings the ports back into the summary at once.
    local->lineEdit()->clear();
    QTest::keyClicks(local->lineEdit(), "8080");
    EXPECT_TRUE(sheet.Page(2)->SummaryText().contains("on TCP local port(s) 8080."))
        << sheet.Page(2)->SummaryText().toStdString();
}

TEST(PortsPage, ServicesThePageCannotShowAreKept)
{
    RuleParts parts;
    SheetFixture f;
    // A port-scan service shows as ALL, and OK leaves the stored services unchanged.
    f.record.SetServices(parts.PortScan());
    const std::string before = Part(f.record, 2);
    CConfigRuleSheet& sheet = f.Open(2);
    EXPECT_EQ(f.Control<QComboBox>(kProtocol)->currentText(), "ALL");
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(Part(f.record, 2), before);
}

TEST(SchedulePage, NewRuleAndChecks)
{
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open(3);
    // A new rule starts unscheduled, every month and day, hour "00 " and a one-hour duration.
    EXPECT_FALSE(f.Control<QCheckBox>(kEnableScheduling)->isChecked());
    EXPECT_EQ(f.Control<QComboBox>(kMonth)->currentText(), "Every Month");
    EXPECT_EQ(f.Control<QComboBox>(kDay)->currentText(), "Everyday");
    EXPECT_EQ(f.Control<QComboBox>(kHour)->currentText(), "00 ");
    EXPECT_EQ(f.Control<QSpinBox>(kHours)->value(), 1);
    Screenshot(&sheet, "rule-scheduling");
    int32_t enable = -1;
    // Opening the page already writes a disabled time group of 3600 seconds, one hour.
    ITimeGroup* group = f.record.GetTimeGroup(&enable);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(group->GetAt(0)->GetTimeLast(), 3600);

    auto& page = sheet.Schedule();
    // 2023 has a 28-day February: with day row 29, month row 2 shows the day range message with no
    // icon, and leaving is refused until the year becomes 2024, which allows day 29.
    page.m_nYear = 2023;
    f.Control<QCheckBox>(kEnableScheduling)->click();
    EXPECT_FALSE(f.Control<QSpinBox>(kDays)->isEnabled());
    Choose(f.Control<QComboBox>(kDay), 29);
    EXPECT_TRUE(f.Control<QSpinBox>(kDays)->isEnabled());
    f.messages.shown.clear();
    Choose(f.Control<QComboBox>(kMonth), 2);
    EXPECT_EQ(f.messages.Texts(),
              (std::vector<std::string>{"Please select a day between 1 and 28 in the 'Day field'.  "}));
    EXPECT_EQ(f.messages.shown.back().icon, MsgIcon::kNone);
    EXPECT_FALSE(sheet.SetActivePage(0));
    page.m_nYear = 2024;
    ASSERT_TRUE(sheet.SetActivePage(0));

    ASSERT_TRUE(sheet.SetActivePage(3));
    // 24856 days is 24856 × 86400 = 2147558400 seconds, beyond 2147483647, the largest 32-bit
    // signed value, so the duration is refused; 24855 days plus one hour would still fit.
    f.Control<QSpinBox>(kDays)->setValue(24856);
    EXPECT_EQ(f.messages.Texts().back(), rulepage::kDurationTooLong);
    EXPECT_FALSE(sheet.OnOK());
    f.Control<QSpinBox>(kDays)->setValue(2);
    f.Control<QRadioButton>(kExcluding)->click();
    ASSERT_TRUE(sheet.OnOK());
    group = f.record.GetTimeGroup(&enable);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(group->GetAt(0)->GetInclude(), 0);
    // Two days plus the one hour: 2 × 86400 + 3600 = 176400 seconds, with the range excluded
    // (include 0).
    EXPECT_EQ(group->GetAt(0)->GetTimeLast(), 2 * 86400 + 3600);
}

TEST(SchedulePage, SchedulesThePageCannotShowAreKept)
{
    RuleParts parts;
    SheetFixture f;
    const int32_t on = 1;
    // A schedule with a 30 and a 600 no row can show appears as hour "00 ", and OK keeps it as it
    // was.
    f.record.SetTimeGroup(parts.Schedule(TIME_ANY, TIME_ANY, TIME_ANY, 30, 600), &on);
    const std::string before = Part(f.record, 3);
    CConfigRuleSheet& sheet = f.Open(3);
    EXPECT_EQ(f.Control<QComboBox>(kHour)->currentText(), "00 ");
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(Part(f.record, 3), before);
}

TEST(ApplicationsPage, AddChangeRemove)
{
    SheetFixture f;
    // The Add Application dialog: first a refused name, then a good one.
    std::vector<std::pair<std::string, std::string>> answers = {{"app.Exe", ""}, {"a.exe", "C:\\Tools\\"}};
    // Answers the Add Application dialog: each name and folder in answers is tried until OnOK
    // accepts, and Rejected is returned if none is. The list is captured by reference, so
    // reassigning it changes later dialogs.
    f.driver.dialogStep = [&](QDialog& dialog) {
        auto& add = dynamic_cast<CAddApplicationDlg&>(dialog);
        for (const auto& [name, folder] : answers) {
            FindControl<QLineEdit>(&add, kAppName)->setText(QString::fromStdString(name));
            FindControl<QLineEdit>(&add, kAppFolder)->setText(QString::fromStdString(folder));
            FindControl<QCheckBox>(&add, kRememberChecksum)->setChecked(true);
            if (add.OnOK())
                return static_cast<int>(QDialog::Accepted);
        }
        return static_cast<int>(QDialog::Rejected);
    };
    CConfigRuleSheet& sheet = f.Open(4);
    CConfigRuleApplication& page = sheet.Applications();
    // "app.Exe" with no folder is refused with a message without caption, and the second answer
    // adds C:\Tools\a.exe.
    page.OnAdd();
    EXPECT_EQ(f.messages.shown.back().text, "Please enter a valid executable file");
    EXPECT_EQ(f.messages.shown.back().caption, "");
    ASSERT_EQ(page.List()->topLevelItemCount(), 1);
    EXPECT_EQ(page.List()->topLevelItem(0)->text(0), "C:\\Tools\\a.exe");
    // Adding the same path twice gives two rows, both named in the summary.
    page.OnAdd();  // the same application twice
    EXPECT_EQ(page.List()->topLevelItemCount(), 2);
    EXPECT_TRUE(page.SummaryText().endsWith(
        "The following applications will be affected in this rule: C:\\Tools\\a.exe,C:\\Tools\\a.exe."));

    // Two rows with one description: each acts on its own entry.
    answers = {{"b.exe", "D:\\"}};
    // Double-clicking row 1 changes that row's entry only, though both rows had the same path.
    page.OnDblclkAppList(1);
    EXPECT_EQ(page.m_entries[0].path, "C:\\Tools\\a.exe");
    EXPECT_EQ(page.m_entries[1].path, "D:\\b.exe");
    page.List()->clearSelection();
    page.List()->setCurrentItem(page.List()->topLevelItem(1));
    // A click on row 1 shows its own path, not that of the first row with the same text.
    page.OnClickAppList();
    EXPECT_EQ(FindControl<QLabel>(&page, kAppPath)->text(), "Application Path:\nD:\\b.exe");
    Screenshot(&sheet, "rule-applications");
    ASSERT_TRUE(sheet.OnOK());
    ASSERT_NE(f.record.GetApplicationGroup(), nullptr);
    EXPECT_EQ(f.record.GetApplicationGroup()->GetCount(), 2u);
    int32_t lockdown = 0;
    // The remember-checksum box was checked in the dialog, and the first entry stores lockdown 1.
    f.record.GetApplicationGroup()->GetAt(0)->GetLockdown(&lockdown);
    EXPECT_EQ(lockdown, 1);

    // With every row removed, OK drops the application group from the record.
    page.OnRemoveAll();
    EXPECT_EQ(page.List()->topLevelItemCount(), 0);
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(f.record.GetApplicationGroup(), nullptr);
}

TEST(ApplicationsPage, SwitchedOffApplicationsAreKept)
{
    RuleParts parts;
    SheetFixture f;
    // An application with 0 in its second value is not listed, yet OK keeps both entries as they
    // were.
    f.record.SetApplicationGroup(parts.Apps({{"C:\\a.exe", 0}, {"C:\\b.exe", 1, "7.1"}}));
    const std::string before = Part(f.record, 4);
    CConfigRuleSheet& sheet = f.Open(4);
    EXPECT_EQ(sheet.Applications().List()->topLevelItemCount(), 1);
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(Part(f.record, 4), before);
}

TEST(RuleSheet, PagesNeverShownLeaveTheirPart)
{
    RuleParts parts;
    SheetFixture f;
    // Only the General page is shown: the hosts page is never initialised, and OK leaves the host
    // group in place and writes no services.
    f.record.SetHostGroup(parts.Ranges({{"10.0.0.1", "10.0.0.1"}}));
    CConfigRuleSheet& sheet = f.Open();
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_NE(f.record.GetHostGroup(), nullptr);
    EXPECT_FALSE(sheet.Page(1)->IsInitialised());
    EXPECT_EQ(f.record.GetServices(), nullptr);
}

// Notes which page is on show whenever a message is given.
struct PageWatchingMessages : ScriptedMessages
{
    // Must be set before any message is shown, since MessageBox reads it without a check.
    CConfigRuleSheet* sheet = nullptr;
    std::vector<int> pagesOnShow;
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override
    {
        // Records each of the five pages visible while the message is up.
        for (int page = 0; page < 5; ++page)
            if (sheet->Page(page)->isVisible())
                pagesOnShow.push_back(page);
        return ScriptedMessages::MessageBox(text, caption, buttons, icon);
    }
};

TEST(RuleSheet, APageThatRefusesToBeLeftStaysInViewUnderItsMessage)
{
    CMemoryRuleRecord record;
    record.Init();
    PageWatchingMessages messages;
    // The sheet is built directly on a fresh record so that the pages on show can be watched;
    // Subnet is chosen with no address, so the hosts page cannot be left.
    CConfigRuleSheet sheet("Advanced Rule Settings", nullptr, 1, RuleEditorServices{&messages, RunDialogModal});
    messages.sheet = &sheet;
    sheet.m_pRule = &record;
    sheet.show();
    QApplication::processEvents();
    FindControl<QRadioButton>(&sheet, kSubnet)->click();  // and no address

    QTabBar* tabs = sheet.findChild<QTabWidget*>()->tabBar();
    // A click on the ports tab is refused: one message, shown while only the hosts page is
    // visible, and the ports page never initialised.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.pagesOnShow, std::vector<int>{1});
    EXPECT_TRUE(sheet.Page(1)->isVisible());
    EXPECT_FALSE(sheet.Page(2)->IsInitialised());

    // Once it can be left, the click goes through.
    FindControl<QRadioButton>(&sheet, kAllAddresses)->click();
    // With All addresses chosen the click goes through, shows no new message and swaps the pages.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(sheet.Page(2)->isVisible());
    EXPECT_FALSE(sheet.Page(1)->isVisible());
}

TEST(RuleSheet, TheSheetsKeysTurnThePagesFromEveryControl)
{
    // Each key turns the page by step; Ctrl+Shift+Tab comes both as Backtab and as Tab.
    struct Turn
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    };
    const Turn turns[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},  // Ctrl+Shift+Tab, as X11 sends it
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {Qt::Key_PageUp, Qt::ControlModifier, -1},
    };
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open();
    for (int page = 0; page < 5; ++page) {
        ASSERT_TRUE(sheet.SetActivePage(page));
        QApplication::processEvents();
        std::vector<QWidget*> controls;
        // Only enabled, visible controls that take Tab focus are tried, since only they can hold
        // the focus when a key is pressed.
        for (QWidget* w : sheet.Page(page)->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() && w->isVisible())
                controls.push_back(w);
        ASSERT_FALSE(controls.empty());
        for (QWidget* control : controls) {
            for (const Turn& turn : turns) {
                SCOPED_TRACE(std::to_string(page) + " " + control->metaObject()->className() + " " +
                             control->objectName().toStdString() + " key " + std::to_string(turn.key));
                ASSERT_TRUE(sheet.SetActivePage(page));
                control->setFocus();
                const auto* combo = qobject_cast<QComboBox*>(control);
                const int row = combo != nullptr ? combo->currentIndex() : -1;
                QTest::keyClick(control, turn.key, turn.modifiers);
                // The page wraps: (page + step + 5) % 5 turns page 0 with step -1 to 4, and page 4
                // with step 1 to 0.
                EXPECT_EQ(sheet.CurrentPage(), (page + turn.step + 5) % 5);
                EXPECT_TRUE(sheet.Page((page + turn.step + 5) % 5)->isVisible());
                if (combo != nullptr) {
                    // A combo box must not take the key as a move in its list.
                    EXPECT_EQ(combo->currentIndex(), row);  // the keys chose nothing in the list
                }
            }
        }
    }
    EXPECT_TRUE(f.messages.shown.empty());
}

// Each access key of the rule editor leads to one place on its page: no two controls of a page share
// one, nor one with the sheet's tabs and buttons. A control a page shows only in some states (another
// protocol, another kind of host) is held to it too.
TEST(RuleSheet, EachAccessKeyLeadsToOnePlaceOnItsPage)
{
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open();
    auto* tabs = sheet.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 5);
    // The tabs' texts and the two buttons outside the tabs, OK and Cancel, give the keys each page
    // must avoid.
    KeyPlaces ofTheSheet;
    for (int tab = 0; tab < tabs->count(); ++tab)
        AddPlace(ofTheSheet, tabs->tabText(tab));
    int buttons = 0;
    for (const QAbstractButton* button : sheet.findChildren<QAbstractButton*>())
        if (!tabs->isAncestorOf(button)) {
            AddPlace(ofTheSheet, button->text());
            ++buttons;
        }
    EXPECT_EQ(buttons, 2);  // OK and Cancel
    QStringList clashes;
    for (int page = 0; page < tabs->count(); ++page) {
        // Each page starts from a copy of the sheet's places, so a clash with a tab or button is
        // found as well as one within the page, hidden controls included.
        KeyPlaces places = ofTheSheet;
        for (const QWidget* control : sheet.Page(page)->findChildren<QWidget*>())
            AddControlPlace(places, *control);
        NoteClashes(tabs->tabText(page), places, clashes);
    }
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join("\n").toStdString();
}

TEST(RuleSheet, EveryLabelShowsItsWholeText)
{
    SheetFixture f;
    CConfigRuleSheet& sheet = f.Open();
    for (int page = 0; page < 5; ++page) {
        ASSERT_TRUE(sheet.SetActivePage(page));
        QApplication::processEvents();
        SCOPED_TRACE(page);
        // Every label of each page must show all of its text once laid out.
        ExpectLabelsFit(*sheet.Page(page));
    }
    // The ports page's other protocols show other labels.
    ASSERT_TRUE(sheet.SetActivePage(2));
    // Protocol rows 1 to 4 show other labels on the ports page, so each is checked too, as is the
    // Add Application dialog.
    for (int protocol : {1, 2, 3, 4}) {
        Choose(f.Control<QComboBox>(kProtocol), protocol);
        QApplication::processEvents();
        SCOPED_TRACE(protocol);
        ExpectLabelsFit(*sheet.Page(2));
    }
    CAddApplicationDlg add(nullptr, &f.messages);
    add.show();
    QApplication::processEvents();
    ExpectLabelsFit(add);
}
