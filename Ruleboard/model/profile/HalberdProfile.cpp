/*
 * Keeps one profile's settings and moves them between a data-manager "Profile" element, another
 * IHalberdProfile and a text dump. ImportFromDm checks the element's name and calls Reset;
 * ImportValues then reads the scalar sections and ImportChildren reads the nested objects.
 * ExportToDm mirrors this, with ExportValues followed by the children. ImportFromConfig resets and
 * then CopyValues pulls each setting through the other profile's getters and this profile's
 * setters. The m_has* flags and the Opt presence bits decide which optional sections are written,
 * copied, dumped and reported. Failures throw through Fail, and many import and copy steps reset
 * the whole profile before rethrowing.
 */
#include "HalberdProfile.h"

#include "FixedText.h"
#include "HexText.h"
#include "SingleChild.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <tuple>

using namespace rbkit;

namespace {

// Handle value that both ExportToDm and ImportFromDm refuse as a bad parameter, alongside a null
// data manager.
constexpr DmHandle kBadHandle = static_cast<DmHandle>(-6);
// Shown by Dump in place of the digest whenever a password is set.
constexpr const char* kPasswordMask = "********";

// The names and messages of one log's four limits.
struct LogNames
{
    const char* size;
    const char* days;
    const char* idle;
    const char* period;
    const char* sizeWriteFailed;
    const char* daysWriteFailed;
    const char* idleWriteFailed;
    const char* periodWriteFailed;
    const char* sizeBadValue;
    const char* daysBadValue;
    const char* idleBadValue;
    const char* periodBadValue;
    // Lower-case key spliced into the too-small size messages built by ImportValues and
    // CopyValues, for example "... because maxsystemlogsize is small than " followed by
    // kMinLogSize.
    const char* sizeKey;  // in the size messages
};

// One row per log, indexed by the same i as m_logs. The getter tables in CopyValues and its cast
// of i to Log walk the logs in this same order, so a row added or moved here must stay aligned
// with both.
const LogNames kLogNames[] = {
    {"MaxSystemLogSize", "MaxSystemLogDays", "MaxSystemLogDamperIdleTime", "MaxSystemLogDamperPeriod",
     "set MaxSystemLogSize failed", "set MaxSystemLogDays failed", "set MaxSysDamperIdleTime failed",
     "set MaxSysDamperPeriod failed", "fail to import from profile because maxsystemlogsize has bad value",
     "fail to import from profile because maxsystemlogdays has bad value",
     "fail to import from profile because MaxSysDamperIdleTime has bad value",
     "fail to import from profile because MaxSysDamperPeriod has bad value", "maxsystemlogsize"},
    {"MaxSecurityLogSize", "MaxSecurityLogDays", "MaxSecurityLogDamperIdleTime", "MaxSecurityLogDamperPeriod",
     "set MaxSecurityLogSize failed", "set MaxSecurityLogDays failed", "set MaxSecDamperIdleTime failed",
     "set MaxSecDamperPeriod failed", "fail to import from profile because maxsecuritylogsize has bad value",
     "fail to import from profile because maxsecuritylogDays has bad value",
     "fail to import from profile because MaxSecDamperIdleTime has bad value",
     "fail to import from profile because MaxSecDamperPeriod has bad value", "maxsecuritylogsize"},
    {"MaxTrafficLogSize", "MaxTrafficLogDays", "MaxTrafficLogDamperIdleTime", "MaxTrafficLogDamperPeriod",
     "set MaxTrafficLogSize failed", "set MaxTrafficLogDays failed", "set MaxTraDamperIdleTime failed",
     "set MaxTraDamperPeriod failed", "fail to import from profile because maxtrafficlogsize has bad value",
     "fail to import from profile because maxtrafficlogdays has bad value",
     "fail to import from profile because MaxTraDamperIdleTime has bad value",
     "fail to import from profile because MaxTraDamperPeriod has bad value", "maxtrafficlogsize"},
    {"MaxRawTrafficLogSize", "MaxRawTrafficLogDays", "MaxRawTrafficLogDamperIdleTime", "MaxRawTrafficLogDamperPeriod",
     "set MaxRawTrafficLogSize failed", "set MaxRawTrafficLogDays failed", "set MaxRawDamperIdleTime failed",
     "set MaxRawDamperPeriod failed", "fail to import from profile because maxrawtrafficlogsize has bad value",
     "fail to import from profile because MaxRawTrafficLogDays has bad value",
     "fail to import from profile because MaxRawDamperIdleTime has bad value",
     "fail to import from profile because MaxRawDamperPeriod has bad value", "maxrawtrafficlogsize"},
};

// The three event flags of "Log", in writing order.
struct EventNames
{
    const char* attribute;
    const char* writeFailed;
    const char* badValue;
    const char* dumpLabel;
};
// Rows run system, traffic, security, matching the events arrays in ExportValues, ImportValues and
// Dump that pair each row with its Opt field.
const EventNames kEventNames[] = {
    {"EnableAddNewSystemEvent", "set EnableSystemLogEvent failed",
     "fail to import from profile because EnableSystemLogEvent attribute has bad value",
     "\n\tEnableSystemLogEvent = "},
    {"EnableAddNewTrafficEvent", "set EnableTrafficLogEvent failed",
     "fail to import from profile because EnableTrafficLogEvent attribute has bad value",
     "\n\tEnableTrafficLogEvent = "},
    {"EnableAddNewSecurityEvent", "set EnableSecurityLogEvent failed",
     "fail to import from profile because EnableSecurityLogEvent attribute has bad value",
     "\n\tEnableSecurityLogEvent = "},
};

// Writes the attribute only when the size is present, so an absent limit is left out of the
// element rather than written as some value; it returns out so that writes can chain.
ElementOut& IntIfPresent(ElementOut& out, const char* attribute, const Opt<uint32_t>& value, const char* failed,
                         Site where = Site::current())
{
    if (value.IsPresent())
        out.Int(attribute, static_cast<int32_t>(value.Value()), failed, where);
    return out;
}

CInlineString Decimal(uint32_t value)
{
    return CInlineString() + value;
}

// Unpacks a version laid out as major in the top 8 bits, minor in the next 8 and build in the low
// 16; for example, 0x01020003 gives "1.2.3". ImportValues packs the parts the same way.
CInlineString VersionText(uint32_t packed)
{
    return CInlineString() + (packed >> 24) + "." + ((packed >> 16) & 0xFFu) + "." + (packed & 0xFFFFu);
}

// A prompt answer as written: 0 answers YES.
const char* AnswerText(int32_t answer)
{
    // Any non-zero answer is written as NO, so ImportValues reading it back stores 1, whatever the
    // non-zero value was.
    return answer == 0 ? "YES" : "NO";
}

// The digest as its element text: two lower-case digits per byte.
CInlineString DigestText(const uint8_t* digest, uint32_t size)
{
    // Room for 16 bytes as 32 digits plus the terminating NUL, which the zero fill supplies.
    char text[2 * 16 + 1] = {};
    WriteHexDigits(digest, size, text, false);
    return CInlineString(text);
}

const char* YesNo(int32_t value)
{
    // Any non-zero value prints Yes, not only 1.
    return value != 0 ? "Yes" : "No";
}

}  // namespace

// Each child is allocated with nothrow new, so any of them may be null after construction. Reset
// fails on a null global group, location zone or antivirus check, and skips a null email
// notification.
CHalberdProfile::CHalberdProfile()
    : m_globalGroup(new (std::nothrow) CHalberdGlobalGroup),
      m_locationZone(new (std::nothrow) CHalberdLocationZone),
      m_emailNotification(new (std::nothrow) CEmailNotification),
      m_antiVirusCheck(new (std::nothrow) CAntiVirusCheck)
{
}

CHalberdProfile::~CHalberdProfile() = default;

// Puts the scalar settings back to their defaults: the master switch and attacking self-test
// buttons enabled, the timer at 0, the digest zeroed, and the optional values and section flags
// cleared. Child objects and the held optional children are left to Reset.
void CHalberdProfile::ResetValues()
{
    m_defaultLocation.Empty();
    m_hasDefaultLocation = false;
    m_hasEmailNotification = false;
    m_hasAntiVirusCheck = false;
    m_masterSwitchEnable = 1;
    m_masterSwitchActiveTimer = 0;
    m_attackingSelfTest = 1;
    m_version.Clear();
    // Zeroes the whole digest buffer so that no byte of an earlier password survives a reset.
    std::memset(m_adminPassword, 0, sizeof m_adminPassword);
    m_hasAdminPassword = false;
    m_exitNeedPassword.Clear();
    m_uiNeedPassword.Clear();
    m_importExportNeedPassword.Clear();
    m_uninstallNeedPassword.Clear();
    m_hasSelfProtection = false;
    m_selfProtectionEnable.Clear();
    m_hasLog = false;
    for (LogLimits& log : m_logs)
        log = LogLimits{};
    m_systemEvent.Clear();
    m_trafficEvent.Clear();
    m_securityEvent.Clear();
    m_serialNumber.Clear();
    m_hasSilentMode = false;
    m_silentModeEnable.Clear();
    m_fileAuthAnswer.Clear();
    m_trafficAnswer.Clear();
    m_autoSwitching.Clear();
    m_rememberLastLocation.Clear();
    m_hasSilentModeEx = false;
    m_silentModeExEnable.Clear();
    m_absoluteSilent.Clear();
}

// Clears the children first, then the scalars through ResetValues, then the held optional
// children. A null required child makes the reset fail at that point, so the steps after it do not
// run.
void CHalberdProfile::Reset()
{
    if (m_globalGroup == nullptr)
        Fail("fail to get global group point");
    // The group reset runs through RunChildStep so that a throw from it carries this message;
    // NoReset is passed for both later callbacks, which ImportChildren fills with a close and a
    // reset.
    RunChildStep(Wrap("fail to reset GlobalGroup"), [&] { m_globalGroup->Reset(); }, NoReset, NoReset);
    if (m_locationZone == nullptr)
        Fail("fail to get location zone point");
    m_locationZone->Reset();
    m_defaultLocation.Empty();
    m_hasDefaultLocation = false;
    if (m_antiVirusCheck == nullptr)
        Fail("fail to get antivirus check point");
    m_antiVirusCheck->Reset();
    if (m_emailNotification != nullptr)
        m_emailNotification->Reset();
    ResetValues();
    // ResetValues does not touch these three, so a caller that needs them gone must go through
    // Reset.
    m_serviceProtection.Clear();
    m_prestartingProtection.Clear();
    m_pArbitration.Clear();
}

// Export

void CHalberdProfile::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    // The preconditions are checked before any element is created, so a bad call writes nothing
    // under parent.
    if (dm == nullptr || parent == kBadHandle)
        Fail("fail to export to profile due to bad parameter");
    // A profile without a default location is refused, because ImportValues requires the
    // DefaultLocation element that ExportValues writes.
    if (!m_hasDefaultLocation)
        Fail("fail to export to profile because no default location");
    ElementOut out(dm, parent, "Profile", "fail to export to profile because can't open element");
    // Scalar sections go in before the child objects, in the order ExportValues writes them.
    ExportValues(dm, out.Handle());
    if (m_globalGroup == nullptr)
        Fail("fail to get global group point");
    if (m_locationZone == nullptr)
        Fail("fail to get LocationZone point");
    // A failing child leaves the profile as it was: a failed save must not wipe the unsaved edits.
    out.Child(m_globalGroup.get(), Wrap("fail to export global group"))
        .Child(m_locationZone.get(), Wrap("fail to export LocationZone"));
    // The flags, not the pointers, decide whether email and antivirus are written; import, copy
    // and the two setters set these flags.
    if (m_hasEmailNotification)
        out.Child(m_emailNotification.get(), Wrap("fail to export emailNotification"));
    if (m_hasAntiVirusCheck)
        out.Child(m_antiVirusCheck.get(), Wrap("fail to export AntiVirusCheck to profile"));
    out.Child(m_serviceProtection.Get(), Wrap("Fail to export ZelServiceProtection to profile"))
        .Child(m_prestartingProtection.Get(), Wrap("Fail to export PrestartingProtection to profile"));
    // SilentModeEx is written only when flagged, with both attributes on one sub-element.
    if (m_hasSilentModeEx)
        out.SubElement("SilentModeEx", "create SilentModeEx element failed")
            .Int("Enable", m_silentModeExEnable, "set SilentModeEx attribute Enable failed")
            .Int("AbsoluteSilent", m_absoluteSilent, "set SilentModeEx attribute AbsoluteSilent failed");
    out.Child(m_pArbitration.Get(), Wrap("Fail to export m_pArbitration to profile"));
    out.Close();
}

void CHalberdProfile::ExportValues(IDataMan* dm, DmHandle profile) const
{
    // Opens one named child element under profile. Each section below chains its writes onto the
    // returned ElementOut and passes on the caller's site for its failure messages.
    const auto element = [&](const char* name, const char* createFailed, Site where = Site::current()) {
        return ElementOut(dm, profile, name, createFailed, where);
    };
    if (m_version.IsPresent())
        element("Version", "create Version element failed")
            .ElementText(VersionText(m_version.Value()), "set Version value failed");
    // The digest goes out as lower-case hex element text, and the four need-password flags go out
    // as attributes of the same element.
    if (m_hasAdminPassword)
        element("AdminPassword", "create AdminPassword element failed")
            .ElementText(DigestText(m_adminPassword, kDigestSize), "Set AdminPassword value failed")
            .Int("ExitNeedPassword", m_exitNeedPassword, "set ExitNeedPassword failed")
            .Int("UINeedPassword", m_uiNeedPassword, "set UINeedPassword failed")
            .Int("ImportExportNeedPassword", m_importExportNeedPassword, "set ImportExportNeedPassword failed")
            .Int("UninstallNeedPassword", m_uninstallNeedPassword, "set UninstallNeedPassword failed");
    if (m_hasSelfProtection)
        element("SelfProtection", "create SelfProtection element failed")
            .Int("Enable", m_selfProtectionEnable, "set SelfProtection Enable attribute failed");
    // Attributes are written in groups: size and days per log, then the four idle times, then the
    // four periods, then the three event flags. IntIfPresent skips an absent size.
    if (m_hasLog)
    {
        ElementOut log = element("Log", "create Log element failed");
        for (uint32_t i = 0; i < kLogCount; ++i)
        {
            IntIfPresent(log, kLogNames[i].size, m_logs[i].size, kLogNames[i].sizeWriteFailed);
            log.Int(kLogNames[i].days, m_logs[i].days, kLogNames[i].daysWriteFailed);
        }
        for (uint32_t i = 0; i < kLogCount; ++i)
            log.Int(kLogNames[i].idle, m_logs[i].idle, kLogNames[i].idleWriteFailed);
        for (uint32_t i = 0; i < kLogCount; ++i)
            log.Int(kLogNames[i].period, m_logs[i].period, kLogNames[i].periodWriteFailed);
        // Same system, traffic, security order as kEventNames.
        const Opt<int32_t>* const events[] = {&m_systemEvent, &m_trafficEvent, &m_securityEvent};
        for (uint32_t i = 0; i < 3; ++i)
            log.Int(kEventNames[i].attribute, *events[i], kEventNames[i].writeFailed);
    }
    // These two sections are written every time because they are plain fields, and ImportValues
    // fails when either one is missing.
    element("MasterSwitchButton", "create masterswitchsetting element failed")
        .Int("Enable", m_masterSwitchEnable, "set masterswitchsetting enable attribute failed")
        .Int("ActiveTimer", m_masterSwitchActiveTimer, "set masterswitchsetting activetimer attribute failed");
    element("AttackingSelfTestButton", "create attackingselftestbutton element failed")
        .Int("Enable", m_attackingSelfTest, "set attackingselftestbutton attribute failed");
    // Always written; ExportToDm has already checked m_hasDefaultLocation before this point.
    element("DefaultLocation", "create defaultlocation element failed")
        .ElementText(m_defaultLocation, "set defaultlocation failed");
    if (m_serialNumber.IsPresent())
        element("SerialNumber", "create SerialNumber element failed")
            .ElementText(m_serialNumber.Value(), "set SerialNumber failed");
    if (m_hasSilentMode)
    {
        ElementOut silent = element("SilentMode", "create SilentMode element failed");
        silent.Int("Enable", m_silentModeEnable, "set SilentMode attribute Enable failed");
        // Each answer is written as YES or NO text only when present; ImportValues maps it back to
        // 0 or 1.
        if (m_fileAuthAnswer.IsPresent())
            silent.Text("DefaultFileAuthPromptAnswer", AnswerText(m_fileAuthAnswer.Value()),
                        "set SilentMode attribute DefaultFileAuthPromptAnswer failed");
        if (m_trafficAnswer.IsPresent())
            silent.Text("DefaultTrafficPromptAnswer", AnswerText(m_trafficAnswer.Value()),
                        "set SilentMode attribute DefaultTrafficPromptAnswer failed");
    }
    // Written as decimal element text. ImportValues reads the element back as a 32-bit unsigned
    // value and accepts only 0 or 1.
    if (m_autoSwitching.IsPresent())
        element("EnableAutoLocationSwitching", "create EnableAutoLocationSwitching element failed")
            .ElementText(Decimal(static_cast<uint32_t>(m_autoSwitching.Value())),
                         "set EnableAutoLocationSwitching value failed");
    if (m_rememberLastLocation.IsPresent())
        element("RememberLastLocation", "create RememberLastLocation element failed")
            .ElementText(Decimal(static_cast<uint32_t>(m_rememberLastLocation.Value())),
                         "set RememberLastLocation value failed");
}

// Import

int32_t CHalberdProfile::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Nothing is changed until the element is known to be a Profile, because these checks come
    // before Reset.
    if (dm == nullptr || h == kBadHandle)
        Fail("fail to import from profile due to bad parameter");
    // A zero-filled 64-byte buffer whose size is passed in and out through length.
    char name[64] = {};
    uint32_t length = sizeof name;
    if (dm->GetElementName(h, name, &length) != DM_OK)
        Fail("fail to import from profile because I can't get element name");
    if (std::strcmp(name, "Profile") != 0)
        Fail("fail to import from profile because it's not a good profile");
    // Resets before reading, so a section missing from the source stays at its default instead of
    // keeping the previous profile's value.
    Reset();
    ElementIn in(dm, h, this);
    ImportValues(in);
    ImportChildren(in);
    // Returns DM_OK; the failures above throw instead of returning a code.
    return DM_OK;
}

void CHalberdProfile::ImportValues(const ElementIn& in)
{
    IDataMan* const dm = in.Dm();
    // An integer attribute: its value, or absent; the result tells a bad value apart.
    const auto readInt = [dm](const ChildIn& element, const char* attribute, int32_t* result) -> std::optional<uint32_t> {
        uint32_t value = 0;
        ReadUInt(dm, element.Handle(), attribute, &value, result);
        return *result == DM_OK ? std::optional<uint32_t>(value) : std::nullopt;
    };
    // -104 and -108 both fail with message; anything else leaves it absent.
    const auto readValue = [&](const ChildIn& element, const char* attribute, Opt<int32_t>* out, const char* message) {
        int32_t result = DM_OK;
        if (const std::optional<uint32_t> value = readInt(element, attribute, &result))
            out->Set(static_cast<int32_t>(*value));
        else if (IsBadValue(result))
            in.Fail(message);
    };

    {
        // Both attributes are required, and any failed read fails, a bad value included. The
        // fields are assigned only after both reads succeed, so a failure leaves the defaults that
        // Reset set.
        ChildIn master = in.FirstChild("MasterSwitchButton");
        if (!master)
            in.Fail("fail to import from profile due to no masterswitchsetting");
        int32_t result = DM_OK;
        const std::optional<uint32_t> enable = readInt(master, "Enable", &result);
        if (!enable)
            in.Fail("fail to import from profile because no masterswitchsettingenable setting");
        const std::optional<uint32_t> timer = readInt(master, "ActiveTimer", &result);
        if (!timer)
            in.Fail("fail to import from profile because no masterswitchsettingactivetimer setting");
        m_masterSwitchEnable = static_cast<int32_t>(*enable);
        m_masterSwitchActiveTimer = static_cast<int32_t>(*timer);
    }
    {
        // Required in the same way as the master switch, with only the Enable attribute.
        ChildIn attacking = in.FirstChild("AttackingSelfTestButton");
        if (!attacking)
            in.Fail("fail to import from profile due to no attackingselftestbutton");
        int32_t result = DM_OK;
        const std::optional<uint32_t> enable = readInt(attacking, "Enable", &result);
        if (!enable)
            in.Fail("fail to import from profile because no attackingselftestbuttonenable setting");
        m_attackingSelfTest = static_cast<int32_t>(*enable);
    }
    // The section is marked present as soon as the element exists, even when none of its
    // attributes do.
    if (ChildIn log = in.FirstChild("Log"))
    {
        m_hasLog = true;
        // Only -104 is a bad value here; an empty value leaves the limit absent.
        const auto limit = [&](const char* attribute, const char* badValue) -> std::optional<uint32_t> {
            int32_t result = DM_OK;
            const std::optional<uint32_t> value = readInt(log, attribute, &result);
            if (result == DM_BAD_VALUE_FORMAT)
                in.Fail(badValue);
            return value;
        };
        // Sizes and days are read per log, then all idle times, then all periods, which is the
        // same grouping ExportValues writes.
        for (uint32_t i = 0; i < kLogCount; ++i)
        {
            if (const std::optional<uint32_t> size = limit(kLogNames[i].size, kLogNames[i].sizeBadValue))
            {
                // A size of 0 passes and is stored. Any other size below kMinLogSize fails with a
                // message naming the log's sizeKey and the minimum. SetLogSize, by contrast,
                // refuses 0 as well.
                if (*size != 0 && *size < kMinLogSize)
                    in.Fail((CInlineString("fail to import from profile because ") + kLogNames[i].sizeKey +
                             " is small than " + kMinLogSize)
                                .GetText());
                m_logs[i].size.Set(*size);
            }
            // Days, idle times and periods have no range check; the unsigned value read is stored
            // as int32_t.
            if (const std::optional<uint32_t> days = limit(kLogNames[i].days, kLogNames[i].daysBadValue))
                m_logs[i].days.Set(static_cast<int32_t>(*days));
        }
        for (uint32_t i = 0; i < kLogCount; ++i)
            if (const std::optional<uint32_t> idle = limit(kLogNames[i].idle, kLogNames[i].idleBadValue))
                m_logs[i].idle.Set(static_cast<int32_t>(*idle));
        for (uint32_t i = 0; i < kLogCount; ++i)
            if (const std::optional<uint32_t> period = limit(kLogNames[i].period, kLogNames[i].periodBadValue))
                m_logs[i].period.Set(static_cast<int32_t>(*period));
        Opt<int32_t>* const events[] = {&m_systemEvent, &m_trafficEvent, &m_securityEvent};
        // Flags are read in the order traffic, system, security, so when two flags are bad the
        // traffic one is reported. Any non-zero flag is stored as 1.
        for (const uint32_t i : {1u, 0u, 2u})
            if (const std::optional<uint32_t> flag = limit(kEventNames[i].attribute, kEventNames[i].badValue))
                events[i]->Set(*flag != 0 ? 1 : 0);
    }
    if (ChildIn serial = in.FirstChild("SerialNumber"))
    {
        CInlineString text;
        // Any failed read fails with the same empty-serial message, whatever the reason.
        if (ReadElementTextUpTo(dm, serial.Handle(), kSerialSize, &text) != DM_OK)
            in.Fail("fail to import from profile because serialnumber string is empty");
        m_serialNumber.Set(text);
    }
    if (ChildIn silent = in.FirstChild("SilentMode"))
    {
        // Marked present even if no attribute under it is set.
        m_hasSilentMode = true;
        readValue(silent, "Enable", &m_silentModeEnable,
                  "fail to import from profile because sliendmode enable is not a dword or no value was set");
        // Reads the answer text with a limit of 8. A bad-value result fails with badType, and any
        // other failed read leaves the answer absent. The text is matched case-insensitively, so
        // "yes" stores 0 and "No" stores 1; anything else fails with notCorrect.
        const auto answer = [&](const char* attribute, Opt<int32_t>* out, const char* notCorrect, const char* badType) {
            CInlineString text;
            const int32_t result = ReadTextUpTo(dm, silent.Handle(), attribute, 8, &text);
            if (IsBadValue(result))
                in.Fail(badType);
            if (result != DM_OK)
                return;
            if (strcasecmp(text.GetText(), "YES") == 0)
                out->Set(0);
            else if (strcasecmp(text.GetText(), "NO") == 0)
                out->Set(1);
            else
                in.Fail(notCorrect);
        };
        answer("DefaultFileAuthPromptAnswer", &m_fileAuthAnswer,
               "fail to import from profile because sliendmode DefaultFileAuthPromptAnswer value is not correct",
               "fail to import from profile because the data type of sliendmode DefaultFileAuthPromptAnswer is not "
               "correct");
        answer("DefaultTrafficPromptAnswer", &m_trafficAnswer,
               "fail to import from profile because sliendmode DefaultTrafficPromptAnswer value is not correct",
               "fail to import from profile because the data type of sliendmode DefaultTrafficPromptAnswer is not "
               "correct");
    }
    if (ChildIn password = in.FirstChild("AdminPassword"))
    {
        // Two stored forms are accepted: the raw digest of kDigestSize bytes, or 33 bytes of hex
        // text with its NUL. The buffer is sized for the larger form.
        uint8_t bytes[33] = {};
        uint32_t size = sizeof bytes;
        const int32_t result = dm->GetElementValue(password.Handle(), nullptr, DM_TYPE_BYTES, &size, bytes);
        if (result == DM_BAD_VALUE_FORMAT)
            in.Fail("fail to import from profile because adminpassword has bad value");
        // Any other failed read, including a missing value, fails with the empty message.
        if (result != DM_OK)
            in.Fail("fail to import from profile because adminpassword is empty");
        if (size == kDigestSize)
        {
            std::memcpy(m_adminPassword, bytes, kDigestSize);
        }
        else if (size == sizeof bytes)
        {
            // The older form: the digest's 32 hexadecimal characters and a NUL.
            for (uint32_t i = 0; i < kDigestSize; ++i)
            {
                const int high = HexDigitValue(static_cast<char>(bytes[2 * i]));
                const int low = HexDigitValue(static_cast<char>(bytes[2 * i + 1]));
                // Each byte comes from two text characters. A bad high digit gives 0, a bad low
                // digit gives the high digit alone, and otherwise the byte is high*16+low. For 'a'
                // and '7', if HexDigitValue gives 10 and 7, the byte is 167.
                m_adminPassword[i] = static_cast<uint8_t>(high < 0 ? 0 : low < 0 ? high : high * 16 + low);
            }
        }
        else if (size != 0)
        {
            in.Fail("fail to import from profile because adminpassword has bad value");
        }
        // Reached for every accepted size, 0 included; with 0, the digest keeps what Reset left,
        // yet the password is still marked present.
        m_hasAdminPassword = true;
        readValue(password, "ExitNeedPassword", &m_exitNeedPassword,
                  "fail to import from profile because Exitneedpassword is not a dword or no value was set");
        readValue(password, "UINeedPassword", &m_uiNeedPassword,
                  "fail to import from profile because UIneedpassword is not a dword or no value was set");
        readValue(password, "ImportExportNeedPassword", &m_importExportNeedPassword,
                  "fail to import from profile because ImportExportneedpassword is not a dword or no value was set");
        readValue(password, "UninstallNeedPassword", &m_uninstallNeedPassword,
                  "fail to import from profile because Uninstallneedpassword is not a dword or no value was set");
    }
    // A 0 or 1 held as element text; a text that is not a number fails like a missing one.
    const auto switchValue = [&](const char* name, Opt<int32_t>* out, const char* unreadable, const char* invalid) {
        ChildIn element = in.FirstChild(name);
        if (!element)
            return;
        uint32_t value = 0;
        uint32_t size = sizeof value;
        if (dm->GetElementValue(element.Handle(), nullptr, DM_TYPE_UINT32, &size, &value) != DM_OK)
            in.Fail(unreadable);
        // Only 0 and 1 pass; a value of 2 fails with the invalid message followed by "2".
        if (value > 1)
            in.Fail((CInlineString(invalid) + value).GetText());
        out->Set(static_cast<int32_t>(value));
    };
    // Both switches are optional elements; when present, they must read as 0 or 1.
    switchValue("EnableAutoLocationSwitching", &m_autoSwitching,
                "fail to import from profile due to enableautoswitching is empty or has wrong data type",
                "fail to import from profile due to enableautoswitching is not a valid value, it's ");
    switchValue("RememberLastLocation", &m_rememberLastLocation,
                "fail to import from profile due to RememberLastLocation is empty or has wrong data type",
                "fail to import from profile due to RememberLastLocation is not a valid value, it's ");
    if (ChildIn version = in.FirstChild("Version"))
    {
        CInlineString text;
        if (ReadElementTextUpTo(dm, version.Handle(), 64, &text) != DM_OK)
            in.Fail("fail to import from profile due to version is empty");
        // Each part must fit its packed field, or the text written back would differ. Read wide, so that
        // a part beyond 32 bits is refused rather than cut down into the field ("4294967297" is not 1).
        long long major = 0;
        long long minor = 0;
        long long build = 0;
        if (std::sscanf(text.GetText(), "%lld.%lld.%lld", &major, &minor, &build) != 3 || major < 0 || major > 0xFF ||
            minor < 0 || minor > 0xFF || build < 0 || build > 0xFFFF)
            in.Fail("fail to import from profile because version has bad value");
        // Packs the parts the way VersionText unpacks them: "1.2.3" becomes 0x01020003.
        m_version.Set(static_cast<uint32_t>(major) << 24 | static_cast<uint32_t>(minor) << 16 |
                      static_cast<uint32_t>(build));
    }
    {
        // Required. A missing element and a missing text give the same message, and any other read
        // failure gives a different one. The flag is set only after the name is stored.
        ChildIn location = in.FirstChild("DefaultLocation");
        if (!location)
            in.Fail("fail to import from profile due to no defaultlocation");
        CInlineString text;
        const Got got = ReadElementText(dm, location.Handle(), &text);
        if (got == Got::kMissing)
            in.Fail("fail to import from profile due to no defaultlocation");
        if (got != Got::kValue)
            in.Fail("fail to import from profile due to fail to get defaultlocation");
        m_defaultLocation = text;
        m_hasDefaultLocation = true;
    }
}

void CHalberdProfile::ImportChildren(const ElementIn& in)
{
    IDataMan* const dm = in.Dm();
    // Handles a required child: a missing element fails, and RunChildStep is given a close for the
    // element and a full Reset for failure. The child pointer is not tested here, since the Reset
    // at the start of ImportFromDm already fails on a null global group or location zone.
    const auto required = [&](auto* child, const char* name, const char* missing, const char* failed) {
        ChildIn element = in.FirstChild(name);
        if (!element)
            in.Fail(missing);
        RunChildStep(WrapAndReset(failed), [&] { child->ImportFromDm(dm, element.Handle()); },
                     [&] { element.Close(); }, [this] { Reset(); });
    };
    // Global groups come first, then locations; both are required, so a profile without either
    // element fails.
    required(m_globalGroup.get(), "GlobalGroups", "fail to import from profile due to no GlobalGroupZone",
             "fail to import global group from profile");
    required(m_locationZone.get(), "Locations", "fail to import from profile due to no Locations",
             "fail to import location zone from profile");

    // Handles an optional child. Its flag is cleared first and set only after the child imports
    // without a throw, so an absent element or a null child leaves the section unmarked.
    const auto optional = [&](auto* child, bool* present, const char* name, const char* failed) {
        *present = false;
        ChildIn element = in.FirstChild(name);
        if (!element || child == nullptr)
            return;
        RunChildStep(WrapAndReset(failed), [&] { child->ImportFromDm(dm, element.Handle()); },
                     [&] { element.Close(); }, [this] { Reset(); });
        *present = true;
    };
    optional(m_emailNotification.get(), &m_hasEmailNotification, "EmailNotification",
             "fail to import email notification from profile");
    // SelfProtection is read here among the optional children. A missing Enable leaves the value
    // absent while the section stays marked.
    if (ChildIn self = in.FirstChild("SelfProtection"))
    {
        m_hasSelfProtection = true;
        int32_t result = DM_OK;
        uint32_t value = 0;
        ReadUInt(dm, self.Handle(), "Enable", &value, &result);
        if (result == DM_OK)
            m_selfProtectionEnable.Set(static_cast<int32_t>(value));
        else if (IsBadValue(result))
            in.Fail("import selfprotection failed due to bad value in the enable");
    }
    optional(m_antiVirusCheck.get(), &m_hasAntiVirusCheck, "AntiVirusCheck",
             "fail to import antivirus check from profile");
    // The held optional children are read by ReadFirstChild, with a factory for a new object and
    // ResetAndRethrow for failure.
    ReadFirstChild(in, "ZelServiceProtection", m_serviceProtection, New<CZelServiceProtection>, ResetAndRethrow());
    ReadFirstChild(in, "PrestartingProtection", m_prestartingProtection, New<CPrestartingProtection>,
                   ResetAndRethrow());
    if (ChildIn silent = in.FirstChild("SilentModeEx"))
    {
        m_hasSilentModeEx = true;
        // Both SilentModeEx attributes follow the same rule: a good read sets the value, a bad
        // value fails, and anything else leaves it absent.
        for (const auto& [attribute, value, message] :
             {std::tuple{"Enable", &m_silentModeExEnable, "fail to import SliendModeEx enable from profile."},
              std::tuple{"AbsoluteSilent", &m_absoluteSilent, "fail to import SliendModeEx AbsoluteSilent from profile."}})
        {
            int32_t result = DM_OK;
            uint32_t number = 0;
            ReadUInt(dm, silent.Handle(), attribute, &number, &result);
            if (result == DM_OK)
                value->Set(static_cast<int32_t>(number));
            else if (IsBadValue(result))
                in.Fail(message);
        }
    }
    ReadFirstChild(in, "Arbitration", m_pArbitration, New<CArbitration>, ResetAndRethrow());
}

// Returns a fresh profile with constructor defaults, not a copy of this one; because it uses
// nothrow new, the result can be null.
IHalberdProfile* CHalberdProfile::CreateNew() const
{
    return new (std::nothrow) CHalberdProfile;
}

// Copy

void CHalberdProfile::ImportFromConfig(const IHalberdProfile* other)
{
    if (other == nullptr)
        Fail("fail to import profile from another config due to bad point");
    // Copying from itself returns early, because the Reset below would otherwise wipe the source
    // before CopyValues reads it.
    if (other == this)
        return;
    // Every setting is cleared before copying, so anything the source lacks ends up at its
    // default.
    Reset();
    CopyValues(*other);
}

void CHalberdProfile::CopyValues(const IHalberdProfile& other)
{
    // A step that throws is traced, the profile reset, and the step's own message thrown.
    const auto guarded = [this](const char* message, auto&& step) {
        RunChildStep(WrapAndReset(message), step, NoReset, [this] { Reset(); });
    };
    // The setters are called through IHalberdProfile pointers to members, so CopyValue needs this
    // profile as the interface type.
    IHalberdProfile& me = *this;
    // Resets first so that this failure does not leave a half-copied profile, then fails with the
    // caller's site.
    const auto resetAndFail = [this](const char* message, Site where = Site::current()) {
        Reset();
        Fail(message, where);
    };

    // A CHalberdProfile source without a password returns null from GetAdminPassword, and
    // SetAdminPassword(nullptr) then clears ours.
    guarded("fail to import from another config because the adminpassword is not a valid value",
            [&] { SetAdminPassword(other.GetAdminPassword()); });
    // Each CopyValue pair moves one optional flag from the source's getter to this profile's
    // setter.
    CopyValue(other, me, &IHalberdProfile::GetExitNeedPassword, &IHalberdProfile::SetExitNeedPassword);
    CopyValue(other, me, &IHalberdProfile::GetUINeedPassword, &IHalberdProfile::SetUINeedPassword);
    CopyValue(other, me, &IHalberdProfile::GetImportExportNeedPassword,
              &IHalberdProfile::SetImportExportNeedPassword);
    CopyValue(other, me, &IHalberdProfile::GetUninstallNeedPassword, &IHalberdProfile::SetUninstallNeedPassword);
    uint32_t version = 0;
    // Copied only when the getter returns 0; otherwise the version stays cleared by Reset.
    if (other.GetVersion(&version) == 0)
        SetVersion(version);

    // Getter tables in kLogNames order, so index i picks the same log in both tables and in
    // m_logs.
    int32_t (IHalberdProfile::*const sizes[])(uint32_t*) const = {
        &IHalberdProfile::GetMaxSystemLogSize, &IHalberdProfile::GetMaxSecurityLogSize,
        &IHalberdProfile::GetMaxTrafficLogSize, &IHalberdProfile::GetMaxRawTrafficLogSize};
    int32_t (IHalberdProfile::*const days[])(int32_t*) const = {
        &IHalberdProfile::GetMaxSystemLogDays, &IHalberdProfile::GetMaxSecurityLogDays,
        &IHalberdProfile::GetMaxTrafficLogDays, &IHalberdProfile::GetMaxRawTrafficLogDays};
    for (uint32_t i = 0; i < kLogCount; ++i)
    {
        uint32_t size = 0;
        if ((other.*sizes[i])(&size) == 0)
        {
            // Same rule as ImportValues: 0 passes, while 1 up to kMinLogSize-1 resets and fails.
            // The value is stored directly because SetLogSize would refuse 0.
            if (size != 0 && size < kMinLogSize)
                resetAndFail((CInlineString("fail to import profile from another config due to ") +
                              kLogNames[i].sizeKey + " value is too small")
                                 .GetText());
            // 0 as well: the copy takes every size the import takes.
            m_logs[i].size.Set(size);
            // m_hasLog, set here and by SetLogDays, is overwritten later from other.HasLog(), so
            // the final flag follows the source.
            m_hasLog = true;
        }
        int32_t day = 0;
        if ((other.*days[i])(&day) == 0)
            SetLogDays(static_cast<Log>(i), day);
    }
    CopyValue(other, me, &IHalberdProfile::GetMaxSystemLogDamperIdleTime,
              &IHalberdProfile::SetMaxSystemLogDamperIdleTime);
    CopyValue(other, me, &IHalberdProfile::GetMaxSecurityLogDamperIdleTime,
              &IHalberdProfile::SetMaxSecurityLogDamperIdleTime);
    CopyValue(other, me, &IHalberdProfile::GetMaxTrafficLogDamperIdleTime,
              &IHalberdProfile::SetMaxTrafficLogDamperIdleTime);
    CopyValue(other, me, &IHalberdProfile::GetMaxRawTrafficLogDamperIdleTime,
              &IHalberdProfile::SetMaxRawTrafficLogDamperIdleTime);
    CopyValue(other, me, &IHalberdProfile::GetMaxSystemLogDamperPeriod,
              &IHalberdProfile::SetMaxSystemLogDamperPeriod);
    CopyValue(other, me, &IHalberdProfile::GetMaxSecurityLogDamperPeriod,
              &IHalberdProfile::SetMaxSecurityLogDamperPeriod);
    CopyValue(other, me, &IHalberdProfile::GetMaxTrafficLogDamperPeriod,
              &IHalberdProfile::SetMaxTrafficLogDamperPeriod);
    CopyValue(other, me, &IHalberdProfile::GetMaxRawTrafficLogDamperPeriod,
              &IHalberdProfile::SetMaxRawTrafficLogDamperPeriod);

    // GetDefaultLocation fails on a source without one; guarded turns that failure into a reset
    // and this message.
    guarded("fail to import from another config because no defaultlocation",
            [&] { SetDefaultLocation(other.GetDefaultLocation()); });
    // The button values are written straight into the fields through the getter's out-parameters.
    other.GetMasterSwitchButton(&m_masterSwitchEnable, &m_masterSwitchActiveTimer);
    m_attackingSelfTest = other.GetAttackingSelfTestButton();

    // A null group or zone from the source resets this profile and fails before that child is
    // copied.
    const IHalberdGlobalGroup* groups = other.GetGlobalGroup();
    if (groups == nullptr)
        resetAndFail("fail to import due to pass null as a point pointed to GlobalGroup");
    // The children copy through their own ImportFromConfig; a throw resets this profile and
    // rethrows with the message.
    guarded("fail to import global group from another config", [&] { m_globalGroup->ImportFromConfig(groups); });
    const IHalberdLocationZone* zone = other.GetLocationZone();
    if (zone == nullptr)
        resetAndFail("fail to import due to pass null as a point pointed to LocationZone");
    guarded("fail to import location zone from another config", [&] { m_locationZone->ImportFromConfig(zone); });

    // Unlike antivirus below, a missing email object fails without a reset. The source's email is
    // copied only when its getter returns 0 with a non-null object; otherwise ours is reset and
    // unmarked.
    if (m_emailNotification == nullptr)
        Fail("fail to import because EmailNotification has no storage");
    IEmailNotification* email = nullptr;
    if (other.GetEmailNotification(&email) == 0 && email != nullptr)
    {
        m_hasEmailNotification = true;
        m_emailNotification->ImportFromConfig(email);
    }
    else
    {
        m_emailNotification->Reset();
        m_hasEmailNotification = false;
    }
    // GetRememberLastLocationSetting returns a non-zero code when the setting is absent, and ours
    // is then left without its presence mark.
    int32_t remember = 0;
    if (other.GetRememberLastLocationSetting(&remember) == 0)
        m_rememberLastLocation.Set(remember);
    else
        m_rememberLastLocation.ClearPresence();

    IAntiVirusCheck* check = nullptr;
    // Copied only when the source has one; otherwise the flag stays false from Reset.
    if (other.GetAntiVirusCheck(&check) == 0 && check != nullptr)
    {
        if (m_antiVirusCheck == nullptr)
            resetAndFail("fail to import because AntiVirusCheck has no storage");
        guarded("fail to import AntiVirusCheck from another config", [&] { m_antiVirusCheck->ImportFromConfig(check); });
        m_hasAntiVirusCheck = true;
    }
    // A source without a serial passes null, which clears ours; a serial of kSerialSize characters
    // or more fails and resets.
    guarded("fail to import from another config because the Serialnumber is not a valid value",
            [&] { SetSerialNumber(other.GetSerialNumber()); });

    // These setters raise m_hasSilentMode when given a value, but the assignment below replaces it
    // with the source's flag.
    CopyValue(other, me, &IHalberdProfile::GetSilentModeEnable, &IHalberdProfile::SetSilentModeEnable);
    CopyValue(other, me, &IHalberdProfile::GetDefaultFileAuthPromptAnswer,
              &IHalberdProfile::SetDefaultFileAuthPromptAnswer);
    CopyValue(other, me, &IHalberdProfile::GetDefaultTrafficPromptAnswer,
              &IHalberdProfile::SetDefaultTrafficPromptAnswer);
    m_hasLog = other.HasLog() != 0;
    m_hasSilentMode = other.HasSilentMode() != 0;
    CopyValue(other, me, &IHalberdProfile::GetEnableAutoLocationSwitching,
              &IHalberdProfile::SetEnableAutoLocationSwitching);

    int32_t self = 0;
    if (other.getSelfProtectionEnable(&self) == 0)
        m_selfProtectionEnable.Set(self);
    else
        setSelfProtectionEnable(nullptr);
    m_hasSelfProtection = other.HasSelfProtection() != 0;

    // Only a zero result from the source's getter passes the returned object on; otherwise null is
    // passed.
    IZelServiceProtection* service = nullptr;
    guarded("Fail to import ZelServiceProtection from profile", [&] {
        SetZelServiceProtection(other.GetZelServiceProtection(&service) == 0 ? service : nullptr);
    });
    IPrestartingProtection* prestarting = nullptr;
    guarded("Fail to import PrestartingProtection from profile", [&] {
        SetPrestartingProtection(other.GetPrestartingProtection(&prestarting) == 0 ? prestarting : nullptr);
    });
    CopyValue(other, me, &IHalberdProfile::GetSilentModeExEnable, &IHalberdProfile::SetSilentModeExEnable);
    CopyValue(other, me, &IHalberdProfile::GetAbsoluteSilent, &IHalberdProfile::SetAbsoluteSilent);
    // As with the other section flags, the source's flag replaces whatever the setters above
    // raised.
    m_hasSilentModeEx = other.HasSilentModeEx() != 0;
    IArbitration* arbitration = nullptr;
    guarded("Fail to import Arbitration from profile",
            [&] { SetArbitration(other.GetArbitration(&arbitration) == 0 ? arbitration : nullptr); });
    CopyValue(other, me, &IHalberdProfile::GetEnableAddNewSystemEvent,
              &IHalberdProfile::SetEnableAddNewSystemEvent);
    CopyValue(other, me, &IHalberdProfile::GetEnableAddNewTrafficEvent,
              &IHalberdProfile::SetEnableAddNewTrafficEvent);
    CopyValue(other, me, &IHalberdProfile::GetEnableAddNewSecurityEvent,
              &IHalberdProfile::SetEnableAddNewSecurityEvent);
}

// Dump

CInlineString CHalberdProfile::Dump() const
{
    // Builds the dump by repeated concatenation. Sections appear only when their flag or presence
    // bit is set, except for the buttons and the global group and location zone dumps.
    CInlineString text("\n====== Halberd Profile Dump ======");
    // Without a default location, the dump says the object is not valid instead of showing a name.
    text = m_hasDefaultLocation ? text + "\nDefaultLocation" + m_defaultLocation
                                        : text + "\nThis is not a vaild object";
    if (m_version.IsPresent())
        text = text + "\nProfile Version = " + VersionText(m_version.Value());
    // The timer is cast to unsigned for printing, and each button prints TRUE for any non-zero
    // Enable.
    text = text + "\nMasterSwitchButton Enable =" + (m_masterSwitchEnable != 0 ? "TRUE" : "FALSE") +
           " ActiveTimer = " + static_cast<uint32_t>(m_masterSwitchActiveTimer) +
           "\nAttackingSelfTestButton Enable =" + (m_attackingSelfTest != 0 ? "TRUE" : "FALSE");
    if (m_hasAdminPassword)
    {
        // The digest is a secret: it shows only as a mask.
        text = text + "\nAdminPassword = " + kPasswordMask;
        const struct
        {
            const char* label;
            const Opt<int32_t>* flag;
        } flags[] = {{"\nExitNeedPassword = ", &m_exitNeedPassword},
                     {"\nUINeedPassword = ", &m_uiNeedPassword},
                     {"\nImportExportNeedPassword = ", &m_importExportNeedPassword},
                     {"\nUninstallNeedPassword = ", &m_uninstallNeedPassword}};
        // A flag without a value prints "not set" rather than being left out, unlike the log
        // limits below.
        for (const auto& flag : flags)
            text = flag.flag->IsPresent() ? text + flag.label + static_cast<uint32_t>(flag.flag->Value())
                                          : text + flag.label + "not set";
    }
    if (m_hasLog)
    {
        text = text + "\n\t======Log======";
        // Prints a limit only when present, labelled with its attribute name.
        const auto number = [&](const char* name, bool present, uint32_t value) {
            if (present)
                text = text + "\n\t" + name + " = " + value;
        };
        for (uint32_t i = 0; i < kLogCount; ++i)
            number(kLogNames[i].size, m_logs[i].size.IsPresent(), m_logs[i].size.Value());
        for (uint32_t i = 0; i < kLogCount; ++i)
            number(kLogNames[i].days, m_logs[i].days.IsPresent(), static_cast<uint32_t>(m_logs[i].days.Value()));
        for (uint32_t i = 0; i < kLogCount; ++i)
            number(kLogNames[i].idle, m_logs[i].idle.IsPresent(), static_cast<uint32_t>(m_logs[i].idle.Value()));
        for (uint32_t i = 0; i < kLogCount; ++i)
            number(kLogNames[i].period, m_logs[i].period.IsPresent(), static_cast<uint32_t>(m_logs[i].period.Value()));
        const Opt<int32_t>* const events[] = {&m_systemEvent, &m_trafficEvent, &m_securityEvent};
        for (uint32_t i = 0; i < 3; ++i)
            if (events[i]->IsPresent())
                text = text + kEventNames[i].dumpLabel + static_cast<int>(events[i]->Value());
    }
    if (m_serialNumber.IsPresent())
        text = text + "\n\tSerial Number = " + m_serialNumber.Value();
    if (m_hasSilentMode)
    {
        if (m_silentModeEnable.IsPresent())
            text = text + "\n\t SilentMode Enable = " + (m_silentModeEnable.Value() != 0 ? "Enable" : "Disable");
        // Shows 0 as Yes and any non-zero value as No, matching how ImportValues stores YES as 0.
        if (m_fileAuthAnswer.IsPresent())
            text = text + "\n\t SilentMode DefaultFileAuthPromptAnswer = " +
                   (m_fileAuthAnswer.Value() != 0 ? "No" : "Yes");
        if (m_trafficAnswer.IsPresent())
            text = text + "\n\t SilentMode DefaultTrafficPromptAnswer = " +
                   (m_trafficAnswer.Value() != 0 ? "No" : "Yes");
    }
    if (m_autoSwitching.IsPresent())
        text = text + "\n\t EnableAutoLocationSwitching  = " + YesNo(m_autoSwitching.Value());
    if (m_rememberLastLocation.IsPresent())
        text = text + "\n\t RememberLastLocation = " + YesNo(m_rememberLastLocation.Value());
    // The global group and location zone dumps are always appended; the optional children are
    // appended only when flagged or held.
    text = text + m_globalGroup->Dump() + m_locationZone->Dump();
    if (m_hasEmailNotification)
        text = text + m_emailNotification->Dump();
    if (m_hasSelfProtection)
        text = text + "\n EnableSelfProtection  Enable:\t" +
               (m_selfProtectionEnable.IsPresent() ? YesNo(m_selfProtectionEnable.Value()) : "NONE");
    if (m_hasAntiVirusCheck)
        text = text + m_antiVirusCheck->Dump();
    if (m_serviceProtection.Get() != nullptr)
        text = text + m_serviceProtection.Get()->Dump();
    if (m_prestartingProtection.Get() != nullptr)
        text = text + m_prestartingProtection.Get()->Dump();
    if (m_hasSilentModeEx)
    {
        if (m_silentModeExEnable.IsPresent())
            text = text + "\nSilentModeEx Enable = " + (m_silentModeExEnable.Value() != 0 ? "Yes" : "NO");
        if (m_absoluteSilent.IsPresent())
            text = text + "\nSilentModeEx AbsoluteSilent = " + (m_absoluteSilent.Value() != 0 ? "Enabled" : "Disabled");
    }
    if (m_pArbitration.Get() != nullptr)
        text = text + m_pArbitration.Get()->Dump();
    return text;
}

// Accessors

int32_t CHalberdProfile::GetEmailNotification(IEmailNotification** out) const
{
    *out = m_hasEmailNotification ? m_emailNotification.get() : nullptr;
    // out must be non-null. It receives the child only when the section is marked, with 0
    // returned; otherwise it receives null and -1 is returned.
    return m_hasEmailNotification ? 0 : -1;
}

int32_t CHalberdProfile::GetAntiVirusCheck(IAntiVirusCheck** out) const
{
    *out = m_hasAntiVirusCheck ? m_antiVirusCheck.get() : nullptr;
    return m_hasAntiVirusCheck ? 0 : -1;
}

// Imports value into the profile's own antivirus object rather than keeping the pointer; a null
// value fails before the flag changes.
int32_t CHalberdProfile::SetAntiVirusCheck(const IAntiVirusCheck* value)
{
    if (value == nullptr)
        Fail("Attemp to set NULL AntiVirusCheck");
    m_antiVirusCheck->ImportFromConfig(value);
    m_hasAntiVirusCheck = true;
    return 0;
}

// Same as SetAntiVirusCheck, for the email notification.
int32_t CHalberdProfile::SetEmailNotification(const IEmailNotification* value)
{
    if (value == nullptr)
        Fail("Attemp to set NULL EmailNotification");
    m_emailNotification->ImportFromConfig(value);
    m_hasEmailNotification = true;
    return 0;
}

void CHalberdProfile::GetMasterSwitchButton(int32_t* enable, int32_t* activeTimer) const
{
    *enable = m_masterSwitchEnable;
    *activeTimer = m_masterSwitchActiveTimer;
}

void CHalberdProfile::SetMasterSwitchButton(int32_t enable, int32_t activeTimer)
{
    m_masterSwitchEnable = enable;
    m_masterSwitchActiveTimer = activeTimer;
}

const char* CHalberdProfile::GetDefaultLocation() const
{
    // Fails when no default location is set; the pointer returned points into m_defaultLocation.
    if (!m_hasDefaultLocation)
        Fail("fail to get defaultlocation, this is a invalid object");
    return m_defaultLocation.GetText();
}

void CHalberdProfile::SetDefaultLocation(const char* name)
{
    if (name == nullptr)
        Fail("fail to set defaultlocation due to bad point");
    m_defaultLocation = CInlineString(name);  // name may be this profile's own text
    m_hasDefaultLocation = true;
}

const uint8_t* CHalberdProfile::GetAdminPassword() const
{
    // Null when no password is set, so callers such as CopyValues can pass the result straight to
    // SetAdminPassword.
    return m_hasAdminPassword ? m_adminPassword : nullptr;
}

// Null clears both the digest and the mark; otherwise kDigestSize bytes are copied. memmove is
// used because digest may be this profile's own buffer, as GetAdminPassword returns it.
void CHalberdProfile::SetAdminPassword(const uint8_t* digest)
{
    if (digest == nullptr)
    {
        std::memset(m_adminPassword, 0, sizeof m_adminPassword);
        m_hasAdminPassword = false;
        return;
    }
    std::memmove(m_adminPassword, digest, kDigestSize);
    m_hasAdminPassword = true;
}

int32_t CHalberdProfile::GetExitNeedPassword(int32_t* out) const
{
    return m_exitNeedPassword.GetStrict(out, "in GetExitNeedPassword,  yesno  pointer is NULL!");
}

int32_t CHalberdProfile::GetUINeedPassword(int32_t* out) const
{
    return m_uiNeedPassword.GetStrict(out, "in GetUINeedPassword,  yesno  pointer is NULL!");
}

int32_t CHalberdProfile::GetImportExportNeedPassword(int32_t* out) const
{
    return m_importExportNeedPassword.GetStrict(out, "in GetImportExportNeedPassword,  yesno  pointer is NULL!");
}

int32_t CHalberdProfile::GetUninstallNeedPassword(int32_t* out) const
{
    return m_uninstallNeedPassword.GetStrict(out, "in GetUninstallNeedPassword,  yesno  pointer is NULL!");
}

void CHalberdProfile::SetLogSize(Log log, uint32_t bytes, const char* tooSmall)
{
    // Any size below kMinLogSize fails, 0 included, unlike import and copy, which keep a 0 size; a
    // good size also marks the Log section present.
    if (bytes < kMinLogSize)
        Fail(tooSmall);
    m_logs[log].size.Set(bytes);
    m_hasLog = true;
}

void CHalberdProfile::SetLogDays(Log log, int32_t days)
{
    // Any value is accepted; marks the Log section present.
    m_logs[log].days.Set(days);
    m_hasLog = true;
}

void CHalberdProfile::SetMaxSystemLogSize(uint32_t bytes)
{
    SetLogSize(kSystem, bytes, "fail to set maxsystemlogsize because the value is small than spec");
}

void CHalberdProfile::SetMaxSecurityLogSize(uint32_t bytes)
{
    SetLogSize(kSecurity, bytes, "fail to set maxsecuritylogsize because the value is small than spec");
}

void CHalberdProfile::SetMaxTrafficLogSize(uint32_t bytes)
{
    SetLogSize(kTraffic, bytes, "fail to set maxtrafficlogsize because the value is small than spec");
}

void CHalberdProfile::SetMaxRawTrafficLogSize(uint32_t bytes)
{
    SetLogSize(kRawTraffic, bytes, "fail to set maxrawtrafficlogsize because the value is small than spec");
}

int32_t CHalberdProfile::GetMaxSystemLogDamperIdleTime(int32_t* out) const
{
    return m_logs[kSystem].idle.GetStrict(out, "SysDamperIdleTime pointer is NULL!");
}

int32_t CHalberdProfile::GetMaxSecurityLogDamperIdleTime(int32_t* out) const
{
    return m_logs[kSecurity].idle.GetStrict(out, "SecDamperIdleTime pointer is NULL!");
}

int32_t CHalberdProfile::GetMaxTrafficLogDamperIdleTime(int32_t* out) const
{
    return m_logs[kTraffic].idle.GetStrict(out, "TraDamperIdleTime pointer is NULL!");
}

int32_t CHalberdProfile::GetMaxRawTrafficLogDamperIdleTime(int32_t* out) const
{
    return m_logs[kRawTraffic].idle.GetStrict(out, "RawDamperIdleTime pointer is NULL!");
}

int32_t CHalberdProfile::GetMaxSystemLogDamperPeriod(int32_t* out) const
{
    return m_logs[kSystem].period.GetStrict(out, "SysDamperPeriod pointer is NULL!");
}

int32_t CHalberdProfile::GetMaxSecurityLogDamperPeriod(int32_t* out) const
{
    return m_logs[kSecurity].period.GetStrict(out, "SecDamperPeriod pointer is NULL!");
}

int32_t CHalberdProfile::GetMaxTrafficLogDamperPeriod(int32_t* out) const
{
    return m_logs[kTraffic].period.GetStrict(out, "TraDamperPeriod pointer is NULL!");
}

int32_t CHalberdProfile::GetMaxRawTrafficLogDamperPeriod(int32_t* out) const
{
    return m_logs[kRawTraffic].period.GetStrict(out, "RawDamperPeriod pointer is NULL!");
}

const char* CHalberdProfile::GetSerialNumber() const
{
    // Null when absent; otherwise a pointer into the stored serial.
    return m_serialNumber.IsPresent() ? m_serialNumber.Value().GetText() : nullptr;
}

void CHalberdProfile::SetSerialNumber(const char* text)
{
    if (text == nullptr)
    {
        m_serialNumber.Clear();
        return;
    }
    // At most kSerialSize - 1 characters are accepted.
    if (std::strlen(text) >= kSerialSize)
        Fail("SerialNum is too long");
    m_serialNumber.Set(CInlineString(text));
}

void CHalberdProfile::SetSilentModeEnable(const int32_t* value)
{
    // The section flag is only raised here, never cleared, so passing null leaves SilentMode
    // marked if it already was.
    m_silentModeEnable.SetOrUnmark(value);
    m_hasSilentMode = m_hasSilentMode || value != nullptr;
}

void CHalberdProfile::SetDefaultTrafficPromptAnswer(const int32_t* value)
{
    // Uses SetFrom where the enable setter uses SetOrUnmark; in both cases a null value does not
    // lower m_hasSilentMode.
    m_trafficAnswer.SetFrom(value);
    m_hasSilentMode = m_hasSilentMode || value != nullptr;
}

void CHalberdProfile::SetDefaultFileAuthPromptAnswer(const int32_t* value)
{
    m_fileAuthAnswer.SetFrom(value);
    m_hasSilentMode = m_hasSilentMode || value != nullptr;
}

int32_t CHalberdProfile::GetRememberLastLocationSetting(int32_t* out) const
{
    // A null out fails before the presence check.
    if (out == nullptr)
        Fail("GetRememberLastLocationSetting pointer is NULL!");
    // ERROR_NOT_FOUND, as the agent's callers expect.
    return m_rememberLastLocation.IsPresent() ? m_rememberLastLocation.GetStrict(out) : 1168;
}

int32_t CHalberdProfile::getSelfProtectionEnable(int32_t* out) const
{
    return m_selfProtectionEnable.GetStrict(out, "Invalid paramter (NULL) in getSelfProtectionEnable");
}

// GetHeld reports the held child through out, and its return code is passed on unchanged.
int32_t CHalberdProfile::GetZelServiceProtection(IZelServiceProtection** out) const
{
    return GetHeld(m_serviceProtection, out);
}

// The optional children: a copy of the argument replaces the held one only once it is whole.
void CHalberdProfile::SetZelServiceProtection(const IZelServiceProtection* value)
{
    m_serviceProtection.SetCopyOf(value, New<CZelServiceProtection>);
}

int32_t CHalberdProfile::GetPrestartingProtection(IPrestartingProtection** out) const
{
    return GetHeld(m_prestartingProtection, out);
}

void CHalberdProfile::SetPrestartingProtection(const IPrestartingProtection* value)
{
    m_prestartingProtection.SetCopyOf(value, New<CPrestartingProtection>);
}

void CHalberdProfile::SetSilentModeExEnable(const int32_t* value)
{
    // Same rule as the SilentMode setters: null never clears m_hasSilentModeEx.
    m_silentModeExEnable.SetOrUnmark(value);
    m_hasSilentModeEx = m_hasSilentModeEx || value != nullptr;
}

void CHalberdProfile::SetAbsoluteSilent(const int32_t* value)
{
    m_absoluteSilent.SetOrUnmark(value);
    m_hasSilentModeEx = m_hasSilentModeEx || value != nullptr;
}

int32_t CHalberdProfile::GetArbitration(IArbitration** out) const
{
    *out = m_pArbitration.Get();
    // Reports -2 when no arbitration is held, where the email and antivirus getters use -1.
    return *out != nullptr ? 0 : -2;
}

void CHalberdProfile::SetArbitration(const IArbitration* value)
{
    m_pArbitration.SetCopyOf(value, New<CArbitration>);
}
