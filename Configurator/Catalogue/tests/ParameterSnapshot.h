#pragma once
// The modem parameter set as probing sees it, member by member as text, and checks of it
// against expected values.
#include "ModemParameterSet.h"

#include <gtest/gtest.h>
#include <QString>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cataloguetest {

// Members and their values as text.
using Expected = std::vector<std::pair<const char*, const char*>>;

// The set as probing sees it now, member by member as text.
inline std::map<QString, QString> snapshot() {
    const ModemParameterSet s = ModemParameterSet::Capture();
    auto b = [](bool v) { return QString::fromLatin1(v ? "true" : "false"); };
    auto n = [](int32_t v) { return QString::number(v); };
    auto q = [](const ModemParameterSet::QosClasses& c) {
        return QStringLiteral("%1,%2,%3,%4,%5").arg(c[0]).arg(c[1]).arg(c[2]).arg(c[3]).arg(c[4]);
    };
    // clang-format off
    return {{"Modem_Name", s.Modem_Name}, {"ModemInitString", s.ModemInitString}, {"ModemTyp", n(s.ModemTyp)},
            {"Modem_Baud", s.Modem_Baud}, {"XOn", b(s.XOn)}, {"CTS", b(s.CTS)}, {"DTR", b(s.DTR)},
            {"GSM_Typ", s.GSM_Typ}, {"COPS", b(s.COPS)}, {"CPIN", b(s.CPIN)}, {"CSQ", b(s.CSQ)},
            {"Roaming", b(s.Roaming)}, {"Force_OPS_Num", b(s.Force_OPS_Num)},
            {"OPS_Manually", b(s.OPS_Manually)}, {"CBST7", b(s.CBST7)}, {"OPS_Count_max", n(s.OPS_Count_max)},
            {"MGF", s.MGF}, {"index_list", s.index_list}, {"Modem_found", n(s.Modem_found)},
            {"GDCONT_CID", s.GDCONT_CID}, {"GDIAL", s.GDIAL}, {"GDCONT_PDP_Type", s.GDCONT_PDP_Type},
            {"GDCONT_PDP_ADDR", s.GDCONT_PDP_ADDR}, {"GDCONT_D_COMP", s.GDCONT_D_COMP},
            {"GDCONT_H_COMP", s.GDCONT_H_COMP}, {"GQMIN", q(s.GQMIN)}, {"GQREQ", q(s.GQREQ)},
            {"QosUsed", b(s.QosUsed)}, {"xDMA", b(s.xDMA)}, {"CIMI", b(s.CIMI)}, {"cfun", b(s.cfun)},
            {"DeviceId", n(s.DeviceId)}, {"mModemID", n(s.mModemID)}, {"edge_class", n(s.edge_class)},
            {"mModemMaxHSDPASpeed", n(s.mModemMaxHSDPASpeed)}, {"mResetSequence", s.mResetSequence},
            {"mGSM_Type", s.mGSM_Type}, {"mModemName", s.mModemName}, {"mModemBaud", n(s.mModemBaud)},
            {"mCpin", b(s.mCpin)}, {"mCOPS", b(s.mCOPS)}, {"mStrCimiValue", s.mStrCimiValue},
            {"mModemPrettyName", s.mModemPrettyName}};
    // clang-format on
}

// The listed values after the entry's, later ones over earlier ones; a null value
// stands for a member that is not written and is left out.
template <typename... More>
Expected join(Expected first, const More&... more) {
    (first.insert(first.end(), more.begin(), more.end()), ...);
    std::erase_if(first, [](const auto& member) { return member.second == nullptr; });
    return first;
}

// Every member as `entry` held it, apart from the `changed` ones.
inline void expectWhole(const std::map<QString, QString>& entry, const Expected& changed, const std::string& what) {
    auto want = entry;
    for (const auto& [member, value] : changed) {
        const auto it = want.find(QString::fromLatin1(member));
        if (it == want.end())
            ADD_FAILURE() << what << ": no member " << member;
        else
            it->second = QString::fromUtf8(value);
    }
    const auto now = snapshot();
    for (const auto& [member, value] : want) EXPECT_EQ(now.at(member), value) << what << ": " << member.toStdString();
}

inline void expectSet(const Expected& expected, const std::string& what) {
    const auto now = snapshot();
    for (const auto& [member, value] : expected)
        EXPECT_EQ(now.at(QString::fromLatin1(member)), QString::fromUtf8(value)) << what << ": " << member;
}

}  // namespace cataloguetest
