/*
 * Composes the modem init command in steps that all work on one Result. build seeds it from the
 * inputs, modeStep chooses caption, tail and middle part, and later steps append the bearer
 * command, flow control and band. The script form and the sent command are then made from the same
 * finished parts, so a step that changes a part has to run before both. The first-run cut at the
 * end touches the sent command alone.
 */
#include "InitStringBuilder.h"

#include "BearerSettings.h"
#include "DeviceFamily.h"
#include "DialupNetworkGPRS.h"
#include "itu_t_v250.h"

#include <QStringList>

namespace InitStringBuilder {
namespace {

const QString kCR = QStringLiteral("\r");
const QString kLF = QStringLiteral("\n");
const QString kSK = QStringLiteral(";");
const QString kQM = QStringLiteral("\"");
// Three characters, a backslash and 34, the decimal code of the quotation mark; they replace each
// quote in the script form.
const QString kSQM = QStringLiteral("\\34");

bool contains(const QString& text, const char* part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); }

// Operators on which the packet modes detach first; compared entry by entry so that a
// partial or missing id matches none of them.
bool detachOperator(const QString& operatorId) {
    static const QStringList list = QStringLiteral("22299;50506;23210;23806;45403;24002;23420").split(QLatin1Char(';'));
    return !operatorId.isEmpty() && list.contains(operatorId);
}

// The command is added only if the tail lacks it, in either letter case. The LgTelit tail already
// ends in "+CGATT=0" and so does not get it twice.
void applyDetachRule(const Inputs& in, QString& tail) {
    if (detachOperator(in.operatorId) && !contains(tail, "+CGATT=0"))
        tail = joinCommand(tail, QStringLiteral("+CGATT=0"));
}

// Packet data with the radio access left to the device: the tail and the timeslot text.
void packetTail(const Inputs& in, Result& r, QString& timeslot) {
    const QString model = in.model.toUpper();
    // Preset for the families that do not set their own timeslot text below.
    timeslot = QStringLiteral("4+1");
    using namespace DeviceFamily;
    switch (in.modemTyp) {
    case NokiaHscsd: r.addInit = QStringLiteral("X1&S0+IFC=3,1"); break;
    case MotorolaNec:
        if (in.irda)
            r.addInit = contains(in.modemName, "L ") ? QStringLiteral("E1&K6&Q6X1") : QStringLiteral("E1&K4&Q6X1");
        else
            r.addInit = QStringLiteral("E1&K3X1");
        break;
    case SiemensGprs:
        r.addInit = QStringLiteral("E1X1\\") + (in.irda ? QStringLiteral("Q1") : QStringLiteral("Q3"));
        timeslot = QStringLiteral("4+2");
        // Only the first five characters count, so a longer identifier beginning with 23207
        // matches too.
        if (in.operatorId.left(5) == QLatin1String("23207")) {
            // The test keeps a dial string that already carries the addition from getting it
            // again. Padding to 40 characters makes the addition start at a fixed column; a longer
            // string is not cut.
            if (!contains(r.gdial, "^sgauth=1"))
                r.gdial = r.gdial.leftJustified(40, QLatin1Char(' ')) + QStringLiteral("^sgauth=1");
            r.addInit += QStringLiteral("^8");
        }
        break;
    case KessinPhone:
        if (in.irda) {
            // Model tests run in order and the last branch takes every model not named before it.
            // The model was put in capitals above, and the comparison ignores case anyway.
            if (contains(model, "Y107") || contains(model, "Y101") || contains(model, "Y108") ||
                contains(model, "Y110"))
                r.addInit = QStringLiteral("E1X1+IFC=2,2");
            else if (contains(model, "Y109"))
                r.addInit = QStringLiteral("E1X1");
            else
                r.addInit = QStringLiteral("E1X1+DS=0;+IFC=1,1");
        } else if (contains(model, "Y107")) {
            r.addInit = QStringLiteral("E1X1+IFC=2,2");
        } else if (contains(model, "Y109")) {
            r.addInit = QStringLiteral("E1X1+DS=0,0,2048,32");
        } else {
            r.addInit = QStringLiteral("E1X1");
        }
        timeslot = contains(model, "Y123") ? QStringLiteral("4+1") : QStringLiteral("3+1");
        break;
    case OstranRoamcrest:
    case Ostran3G:
        r.addInit = QStringLiteral("X1");
        timeslot = QStringLiteral("4+2");
        break;
    case Philips:
    case NokiaGprs: r.addInit = QStringLiteral("X1"); break;
    case KessinY123: r.addInit = QStringLiteral("E1X1+DS=3,0,2048,32;+IFC=2,2"); break;
    // These families add nothing: the tail stays empty, as build created it.
    case KessinDataCard:
    case Huawei: break;
    case SiemensSK65: r.addInit = QStringLiteral("S7=120X1"); break;
    // With context number 1 this gives X1+CGEQMIN=1,3,0,0,0,0,0,0,"0E0","0E0",0,0,0;+CGATT=0. Its
    // quotation marks are one reason the script form needs escaping.
    case LgTelit:
        r.addInit = QStringLiteral("X1+CGEQMIN=") + in.gdcontCid + QStringLiteral(",3,0,0,0,0,0,0,") + kQM +
                    QStringLiteral("0E0") + kQM + QStringLiteral(",") + kQM + QStringLiteral("0E0") + kQM +
                    QStringLiteral(",0,0,0;+CGATT=0");
        break;
    default:  // Motorola, UnlistedHandset and every family without a row of its own
        r.addInit = QStringLiteral("E1X1");
        break;
    }
}

void modeStep(const Inputs& in, Result& r) {
    if (BearerSettings::handles(in.mode)) {
        const BearerSettings::Result cs =
            BearerSettings::circuitSwitched({in.mode, in.modemTyp, in.interfaceKind, in.xDMA, in.cbst7, in.text150});
        r.caption = cs.caption;
        r.addInit = cs.tail;
        // Copied only when the table supplies one; otherwise the previous run's middle part,
        // seeded in build, stays in the command.
        if (cs.middle) r.midInit = *cs.middle;
        return;
    }
    if (in.mode == 17) {
        QString timeslot;
        packetTail(in, r, timeslot);
        applyDetachRule(in, r.addInit);
        // Needs the timeslot text that packetTail has just filled in. Calling an empty
        // std::function would throw, so without a callback the caption is left empty.
        r.caption = in.packetCaption ? in.packetCaption(timeslot) : QString();
        r.midInit.clear();
    } else if (in.mode == 18) {
        r.caption = QStringLiteral("UMTS");
        applyDetachRule(in, r.addInit);
        // The faster technology goes in front, giving "HSDPA/UMTS".
        if (contains(in.gsmTyp, "HSDPA")) r.caption = QStringLiteral("HSDPA/") + r.caption;
    } else {
        // Only mode 19 is left at this point. It sets no tail, and the detach rule is not applied
        // to it.
        r.caption = QStringLiteral("GPRS");
        if (contains(in.gsmTyp, "EDGE")) r.caption = QStringLiteral("EDGE/") + r.caption;
    }
}

// Roamcrest cards carry the chosen band in their init commands.
void bandStep(const Inputs& in, Result& r) {
    // The country value only has to be present; it is not written into the command.
    if (!DeviceFamily::of(in.modemTyp).bandCommands || in.ctry.isEmpty() || in.osbm.isEmpty()) return;
    const QString key = QStringLiteral("_OSBM=");
    const qsizetype at = r.modemInitString.indexOf(key);
    // An existing band entry is overwritten, not joined by a second one: "_OSBM=1;" with band 2
    // becomes "_OSBM=2;". Everything behind the key is replaced.
    if (at < 0)
        r.modemInitString += key + in.osbm + kSK;
    else
        r.modemInitString = r.modemInitString.left(at + key.size()) + in.osbm + kSK;
}

QString composeCommand(const Inputs& in, const Result& r) {
    const QString at = QStringLiteral("AT") + r.modemInitString;
    const DeviceFamily::Traits& family = DeviceFamily::of(in.modemTyp);
    // This form is plain concatenation without joinCommand and ends in carriage return and line
    // feed; the other two end in a carriage return alone.
    if (family.messageIndicationPrefix)
        return QStringLiteral("AT+cnmi=1,0;") + r.modemInitString + r.midInit + r.addInit + kCR + kLF;
    // The carriage return belongs to whichever part comes last, since it ends the command line.
    if (family.bearerTailFirst) return joinCommand(joinCommand(at, r.addInit), r.midInit + kCR);
    return joinCommand(joinCommand(at, r.midInit), r.addInit + kCR);
}

}  // namespace

QString joinCommand(const QString& line, const QString& command) {
    // "AT" and "X1" become "ATX1"; a separator straight after the bare prefix would have no
    // command before it.
    if (line.compare(QLatin1String("AT"), Qt::CaseInsensitive) == 0) return line + command;
    return itu_t_v250().addCmd(line, command);
}

Result build(const Inputs& in) {
    Result r;
    // Must be set before modeStep, which may leave it untouched.
    r.midInit = in.previousMiddle;
    r.modemInitString = in.modemInitString;
    r.gdial = in.gdial;

    modeStep(in, r);

    const DeviceFamily::Traits& family = DeviceFamily::of(in.modemTyp);
    // Appended after modeStep, because the circuit-switched and packet branches assign the tail
    // anew.
    if (family.takesBearerCommand) r.addInit += in.bearerCommand;

    using DeviceFamily::FlowControlCompletion;
    if ((family.flowControlCompletion == FlowControlCompletion::OnInfrared && in.irda) ||
        (family.flowControlCompletion == FlowControlCompletion::OffInfrared && !in.irda)) {
        // An extended command needs a semicolon before the next one: "X1+CBST=71" becomes
        // "X1+CBST=71;+IFC=3,1", while a bare "X1" becomes "X1+IFC=3,1".
        if (r.addInit.contains(QLatin1String("+C"))) r.addInit += kSK;
        if (!r.addInit.contains(QLatin1String("+IFC=3,1"))) r.addInit += QStringLiteral("+IFC=3,1");
    }

    // The band goes in first, so that the profile's script form and the command agree.
    bandStep(in, r);
    // The profile takes the command in modem-script form, its quotes escaped too.
    r.scriptInit = DialupNetwork::F_SCP_ForSKL(QStringLiteral("AT") + r.modemInitString + r.midInit + r.addInit + kCR)
                       .replace(kQM, kSQM);

    r.command = composeCommand(in, r);

    if (in.firstRun == 1) {
        // The key ";_OPSYS=" has 8 characters, so removing 11 also takes the three that follow it,
        // as in ";_OPSYS=3,2". The script form was made earlier and keeps the entry.
        const qsizetype p = r.command.indexOf(QLatin1String(";_OPSYS="), 0, Qt::CaseInsensitive);
        if (p >= 0) r.command.remove(p, 11);
    }
    // Only a firstRun of exactly 0 asks for the settings file to be rewritten.
    r.save = in.firstRun == 0;
    return r;
}

}  // namespace InitStringBuilder
