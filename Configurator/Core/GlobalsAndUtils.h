#pragma once
// The configurator's program-wide state: one shared set of plain properties that every
// configurator subsystem reads and writes by name (GlobalsAndUtils::Port), plus the
// module's routines of this folder.
//
// All properties live in one record so that reset() can bring them back to their values
// at process start; each name below is a reference into that record. At process start
// every property has its type's default (texts empty, numbers 0, flags false, objects
// absent), except the arrays Port (16 entries) and Param_Array, Param_Select,
// Param_Select_Shadow (18 entries each). Working values come from the start settings of
// the second start-up stage, the INI file, the port check and modem probing; the comments
// give those values where they are fixed.
#include "DeviceFamily.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class ReceiveStrFilter;  // received-text filter of the device models
class GSM_QA_PROFILE;    // quality-of-service record of modem probing
class EingabeVPNWindow;  // custom-settings sheet of the dialogs

namespace GlobalsAndUtils {

struct State {
    // Edition, system, language and start-up flags
    QString Programmstatus;        // "6700" from the application's start; saved scrambled as Status3
    bool MacOSX = false;           // set by Check_MacOSversion
    QString MacOSversion;          // e.g. "10.4.9"; empty below 8.5
    QString MacOSversion_long;     // "MacOS X " / "MacOS " + MacOSversion
    QString VTSystemFont;          // "System" on Mac OS X, else "Geneva" (start settings)
    int32_t Sprache = 0;           // chosen language index (App::setlanguage numbering); 0 = none yet
    int32_t FirstRun = 0;          // 1 from the start settings until the first network check or choice
    int32_t TerminalFenster = 0;   // 1 once the second start-up stage runs
    bool Expert_Selected = false;  // the user picked a mode in the protocol list

    // Folders (classic paths, folders end in ":")
    QString Ordner_Bundle;                   // the bundle folder (two levels above the executable)
    QString Ordner_Resources;                // Ordner_Bundle + "Resources:"
    QString Ordner_Specific;                 // Ordner_Resources + "Specific:", or the per-user copy
    QString Ordner_MacOS_System_Extensions;  // the boot volume's "Library:" folder (profile builder)
    QString Ordner_MacOS_Modem_Scripts;      // Ordner_MacOS_System_Extensions + "Modem Scripts:"

    // Character and reply constants, set once by DialupNetwork::Make_Shortcuts
    QString CR;     // character 13
    QString LF;     // character 10
    QString AT_CR;  // equal to CR
    QString AOK;    // "OK" + CR
    QString AERR;   // "ERROR" + CR
    QString OK;     // "OK"
    QString QM;     // character 34
    QString K;      // ","
    QString SK;     // ";"
    QString KL;     // "["
    QString KR;     // "]"
    QString SP;     // character 32
    QString DP;     // ":"
    QString PKT;    // " * "
    QString BSL;    // character 92
    QString SQM;    // BSL + "34"
    QString SCR;    // BSL + "13"
    QString SBS;    // BSL + "92"
    QString SOK;    // QM + "OK" + BSL + "13" + BSL + "10" + QM
    QString GMI;    // "+CGMI"; "+GMI" after DialupNetwork::Make_xDMA
    QString GMM;    // "+CGMM"; "+GMM" after Make_xDMA or when probing switches to it
    QString GMR;    // "+CGMR"; "+GMR" after Make_xDMA
    QString GSN;    // "+CGSN"; "+GSN" after Make_xDMA; some catalogue rows clear it

    // Settings-file values (INI file)
    QString ReadStatus1;  // raw stored PIN: "LEER" or scrambled
    QString ReadStatus2;  // raw stored transmission-mode index
    QString ReadAutoinit;
    QString ReadAutoSave;
    QString ReadAutoClose;
    QString ReadSMSServiceCenterNummer;
    QString Modemscripts_Info;
    QString Update_Info;                           // "1" once the INI held a VPN line
    bool Update = false;                           // set by the network selection's apply step
    int32_t EinstellungHSCSDUebertragungsart = 0;  // saved mode; 17 from the start-up stage
    int32_t EinstellungModemAutomatischInitialisieren = 0;
    int32_t EinstellungAutosave = 0;
    int32_t EinstellungAutoClose = 0;
    int32_t Sichernsettings = 0;  // 1 = IniFiles::Write_INI may save
    QString OPS_ID_Info;          // "1," + record of a network chosen by hand
    bool OPS_Manually = false;
    QString OPS_Manually_Info;
    bool VPN = false;
    QString VPN_Info;  // custom settings record, scrambled
    QString VPN_CID;
    QString Minimized_info;
    QString HSCSD_ETSI_Info;  // nothing assigns it

    // Transmission modes
    int32_t UebertragungsparameterIndex = 0;
    int32_t UebertragungsparameterIndex_Store = 0;
    QString index_list;  // allowed modes: ascending numbers separated by SK
    QString Anzeige;     // display text of the mode in use
    QStringList Param_Array = QStringList(18);
    QStringList Param_Select = QStringList(18);
    QStringList Param_Select_Shadow = QStringList(18);

    // Serial port
    QStringList Port = QStringList(16);
    int32_t Port_max = 0;  // number of serial ports minus 1; -1 = none
    QString Port_Name;
    QString Port_activated;
    int32_t SchnittstellenGeraet = 0;
    bool IrDA = false;
    bool Port_Open = false;
    bool Serial_Active = false;  // true from the start settings on
    int32_t SER = 0;             // 2 from the first port set-up on
    QString Modem_Baud;
    int32_t Speed = 0;
    bool XOn = false;
    bool CTS = false;
    bool DTR = false;
    int32_t CountTries = 0;

    // The older command engine and its step sequence
    QString SendeString;
    QString RealSendeString;
    QString Response;  // "SERIALDATA", "SERIALDATAEMPTY", "TIMEOUT", "Eingabe OK", "Eingabe Abbruch"
    QString ErrorCode;
    bool M_ERROR = false;
    int32_t Timeout = 0;  // milliseconds
    int32_t Timeout_store = 0;
    int32_t Status = 0;  // 99 once the initialisation has finished
    int32_t REPEAT = 0;
    QString AT_History;
    std::shared_ptr<ReceiveStrFilter> recvStrFilter;
    int32_t OPS_Count = 0;
    int32_t OPS_Count_max = 0;  // 6 from the start settings
    int32_t AnzahlWiederholungenSendequalitaet = 0;
    QString SignalQuality;
    int32_t ModemInitialisiert = 0;
    int32_t Network_Set_Count = 0;

    // Modem identity and capabilities
    QString Modem_Name;
    int32_t ModemTyp = 0;
    QString GSM_Typ;
    QString MGF;
    int32_t Modem_found = 0;
    QString BRAND;
    QString MODEL;
    QString FIRMWARE;
    QString MODEL_ADD;
    QString ModemInitString;
    bool COPS = false;
    bool Save_COPS = false;  // true from the start settings
    bool CPIN = false;
    bool CSQ = false;
    bool CIMI = false;  // the device reports its IMSI (catalogue rows)
    bool cfun = false;  // catalogue rows
    bool IMEI_OK = false;
    bool Roaming = false;
    bool Force_OPS_Num = false;
    bool CBST7 = false;  // true from the start settings
    bool xDMA = false;
    QString AT_ADD_INIT;
    QString AT_MID_INIT;
    QString AT_MI_OT;

    // Packet-data context, quality of service and access settings
    QString GDCONT_CID;
    QString GDCONT_PDP_Type;
    QString GDCONT_PDP_ADDR;
    QString GDCONT_D_COMP;
    QString GDCONT_H_COMP;
    QString GDCONT_APN;
    QString GDCONT;
    QString GDIAL;
    QString GDIAL_Store;
    QString AT_ADD_GPRS;
    QString AT_QOS;
    std::shared_ptr<GSM_QA_PROFILE> GQMIN;
    std::shared_ptr<GSM_QA_PROFILE> GQREQ;
    QString GUsername;
    QString GPassword;
    QString DNS1;
    QString DNS2;
    QString Username;  // nothing assigns it
    QString Password;  // nothing assigns it
    QString DialNr;    // nothing assigns it
    QString OTRGRM;    // nothing assigns it

    // Operator and network
    QString strOPS_ID;
    QString OPS_ID_Store;
    QString OPS_Name;
    QString CTRY;
    int32_t OPS_Typ = 0;
    int32_t mFirstRecursion = 0;
    int32_t Force_OPS_Num_Run = 0;
    int32_t Net_Type = 0;  // 1 when the operator was not identified
    int32_t Net_max = 0;   // upper bound of App::mdl_network->NetArray
    bool Pushed = false;   // the port window's network-service action ran
    QString OSBM;          // band choice "5" or "4"
    QString OSBM_RC;
    QString Global_TestString;

    // SIM PIN
    QString PinNr;  // "LEER" when none is known
    QString PIN_Store;
    QString PIN_String;
    int32_t PIN_Count = 0;

    // Windows
    EingabeVPNWindow* EingabeVPN = nullptr;
    bool Minimized = false;
    bool Minimized_Store = false;
    bool Minimized_Change = false;
};

// The one shared record.
State& state();

// Brings every property back to its value at process start (for tests).
void reset();

// Localised text of a number with "<br>" and "<Modem_Name>" replaced; "" when the texts
// are not there yet.
QString texte(int32_t index);
// A message text that ends in a label for an error code ("... Error code: "), followed by
// the code; without a code the label goes too, so the user never reads a label with
// nothing after it.
QString texteWithCode(int32_t index, const QString& code);

// System version: the branch (MacOSX) from Gestalt "sysv", the version texts
// (MacOSversion, MacOSversion_long) from the running system's os-release.
void Check_MacOSversion();

// Busy cursor for mode 1, the arrow for every other mode.
void changeMouseCursor(int32_t mode);
// Disables the main window's "Blindlabel" until the second start-up stage has run.
void Make_Terminalsettings();
// Makes App::appPreferences when it is still absent.
void Make_Ordner_Veltrane_Support();

// The system's language as a language index (also stored in Sprache), its texts loaded;
// loaded tells whether any texts could be loaded.
int32_t get_SystemLanguageOsX(bool& loaded);
// 7 when the user's first preferred language is Portuguese, else code.
int32_t get_SystemLanguageOsX_destiller(int32_t code);

// Transmission-mode table and the allowed rows in display order, from index_list.
void Config_Index_List();

// Edition, system, language and start-up flags
inline QString& Programmstatus = state().Programmstatus;
inline bool& MacOSX = state().MacOSX;
inline QString& MacOSversion = state().MacOSversion;
inline QString& MacOSversion_long = state().MacOSversion_long;
inline QString& VTSystemFont = state().VTSystemFont;
inline int32_t& Sprache = state().Sprache;
inline int32_t& FirstRun = state().FirstRun;
inline int32_t& TerminalFenster = state().TerminalFenster;
inline bool& Expert_Selected = state().Expert_Selected;

// Folders
inline QString& Ordner_Bundle = state().Ordner_Bundle;
inline QString& Ordner_Resources = state().Ordner_Resources;
inline QString& Ordner_Specific = state().Ordner_Specific;
inline QString& Ordner_MacOS_System_Extensions = state().Ordner_MacOS_System_Extensions;
inline QString& Ordner_MacOS_Modem_Scripts = state().Ordner_MacOS_Modem_Scripts;

// Character and reply constants
inline QString& CR = state().CR;
inline QString& LF = state().LF;
inline QString& AT_CR = state().AT_CR;
inline QString& AOK = state().AOK;
inline QString& AERR = state().AERR;
inline QString& OK = state().OK;
inline QString& QM = state().QM;
inline QString& K = state().K;
inline QString& SK = state().SK;
inline QString& KL = state().KL;
inline QString& KR = state().KR;
inline QString& SP = state().SP;
inline QString& DP = state().DP;
inline QString& PKT = state().PKT;
inline QString& BSL = state().BSL;
inline QString& SQM = state().SQM;
inline QString& SCR = state().SCR;
inline QString& SBS = state().SBS;
inline QString& SOK = state().SOK;
inline QString& GMI = state().GMI;
inline QString& GMM = state().GMM;
inline QString& GMR = state().GMR;
inline QString& GSN = state().GSN;

// Settings-file values
inline QString& ReadStatus1 = state().ReadStatus1;
inline QString& ReadStatus2 = state().ReadStatus2;
inline QString& ReadAutoinit = state().ReadAutoinit;
inline QString& ReadAutoSave = state().ReadAutoSave;
inline QString& ReadAutoClose = state().ReadAutoClose;
inline QString& ReadSMSServiceCenterNummer = state().ReadSMSServiceCenterNummer;
inline QString& Modemscripts_Info = state().Modemscripts_Info;
inline QString& Update_Info = state().Update_Info;
inline bool& Update = state().Update;
inline int32_t& EinstellungHSCSDUebertragungsart = state().EinstellungHSCSDUebertragungsart;
inline int32_t& EinstellungModemAutomatischInitialisieren = state().EinstellungModemAutomatischInitialisieren;
inline int32_t& EinstellungAutosave = state().EinstellungAutosave;
inline int32_t& EinstellungAutoClose = state().EinstellungAutoClose;
inline int32_t& Sichernsettings = state().Sichernsettings;
inline QString& OPS_ID_Info = state().OPS_ID_Info;
inline bool& OPS_Manually = state().OPS_Manually;
inline QString& OPS_Manually_Info = state().OPS_Manually_Info;
inline bool& VPN = state().VPN;
inline QString& VPN_Info = state().VPN_Info;
inline QString& VPN_CID = state().VPN_CID;
inline QString& Minimized_info = state().Minimized_info;
inline QString& HSCSD_ETSI_Info = state().HSCSD_ETSI_Info;

// Transmission modes
inline int32_t& UebertragungsparameterIndex = state().UebertragungsparameterIndex;
inline int32_t& UebertragungsparameterIndex_Store = state().UebertragungsparameterIndex_Store;
inline QString& index_list = state().index_list;
inline QString& Anzeige = state().Anzeige;
inline QStringList& Param_Array = state().Param_Array;
inline QStringList& Param_Select = state().Param_Select;
inline QStringList& Param_Select_Shadow = state().Param_Select_Shadow;

// Serial port
inline QStringList& Port = state().Port;
inline int32_t& Port_max = state().Port_max;
inline QString& Port_Name = state().Port_Name;
inline QString& Port_activated = state().Port_activated;
inline int32_t& SchnittstellenGeraet = state().SchnittstellenGeraet;
inline bool& IrDA = state().IrDA;
inline bool& Port_Open = state().Port_Open;
inline bool& Serial_Active = state().Serial_Active;
inline int32_t& SER = state().SER;
inline QString& Modem_Baud = state().Modem_Baud;
inline int32_t& Speed = state().Speed;
inline bool& XOn = state().XOn;
inline bool& CTS = state().CTS;
inline bool& DTR = state().DTR;
inline int32_t& CountTries = state().CountTries;

// The older command engine
inline QString& SendeString = state().SendeString;
inline QString& RealSendeString = state().RealSendeString;
inline QString& Response = state().Response;
inline QString& ErrorCode = state().ErrorCode;
inline bool& M_ERROR = state().M_ERROR;
inline int32_t& Timeout = state().Timeout;
inline int32_t& Timeout_store = state().Timeout_store;
inline int32_t& Status = state().Status;
inline int32_t& REPEAT = state().REPEAT;
inline QString& AT_History = state().AT_History;
inline std::shared_ptr<ReceiveStrFilter>& recvStrFilter = state().recvStrFilter;
inline int32_t& OPS_Count = state().OPS_Count;
inline int32_t& OPS_Count_max = state().OPS_Count_max;
inline int32_t& AnzahlWiederholungenSendequalitaet = state().AnzahlWiederholungenSendequalitaet;
inline QString& SignalQuality = state().SignalQuality;
inline int32_t& ModemInitialisiert = state().ModemInitialisiert;
inline int32_t& Network_Set_Count = state().Network_Set_Count;

// Modem identity and capabilities
inline QString& Modem_Name = state().Modem_Name;
inline int32_t& ModemTyp = state().ModemTyp;
// What the family of ModemTyp does differently.
inline const DeviceFamily::Traits& Family() { return DeviceFamily::of(ModemTyp); }
inline QString& GSM_Typ = state().GSM_Typ;
inline QString& MGF = state().MGF;
inline int32_t& Modem_found = state().Modem_found;
inline QString& BRAND = state().BRAND;
inline QString& MODEL = state().MODEL;
inline QString& FIRMWARE = state().FIRMWARE;
inline QString& MODEL_ADD = state().MODEL_ADD;
inline QString& ModemInitString = state().ModemInitString;
inline bool& COPS = state().COPS;
inline bool& Save_COPS = state().Save_COPS;
inline bool& CPIN = state().CPIN;
inline bool& CSQ = state().CSQ;
inline bool& CIMI = state().CIMI;
inline bool& cfun = state().cfun;
inline bool& IMEI_OK = state().IMEI_OK;
inline bool& Roaming = state().Roaming;
inline bool& Force_OPS_Num = state().Force_OPS_Num;
inline bool& CBST7 = state().CBST7;
inline bool& xDMA = state().xDMA;
inline QString& AT_ADD_INIT = state().AT_ADD_INIT;
inline QString& AT_MID_INIT = state().AT_MID_INIT;
inline QString& AT_MI_OT = state().AT_MI_OT;

// Packet-data context, quality of service and access settings
inline QString& GDCONT_CID = state().GDCONT_CID;
inline QString& GDCONT_PDP_Type = state().GDCONT_PDP_Type;
inline QString& GDCONT_PDP_ADDR = state().GDCONT_PDP_ADDR;
inline QString& GDCONT_D_COMP = state().GDCONT_D_COMP;
inline QString& GDCONT_H_COMP = state().GDCONT_H_COMP;
inline QString& GDCONT_APN = state().GDCONT_APN;
inline QString& GDCONT = state().GDCONT;
inline QString& GDIAL = state().GDIAL;
inline QString& GDIAL_Store = state().GDIAL_Store;
inline QString& AT_ADD_GPRS = state().AT_ADD_GPRS;
inline QString& AT_QOS = state().AT_QOS;
inline std::shared_ptr<GSM_QA_PROFILE>& GQMIN = state().GQMIN;
inline std::shared_ptr<GSM_QA_PROFILE>& GQREQ = state().GQREQ;
inline QString& GUsername = state().GUsername;
inline QString& GPassword = state().GPassword;
inline QString& DNS1 = state().DNS1;
inline QString& DNS2 = state().DNS2;
inline QString& Username = state().Username;
inline QString& Password = state().Password;
inline QString& DialNr = state().DialNr;
inline QString& OTRGRM = state().OTRGRM;

// Operator and network
inline QString& strOPS_ID = state().strOPS_ID;
inline QString& OPS_ID_Store = state().OPS_ID_Store;
inline QString& OPS_Name = state().OPS_Name;
inline QString& CTRY = state().CTRY;
inline int32_t& OPS_Typ = state().OPS_Typ;
inline int32_t& mFirstRecursion = state().mFirstRecursion;
inline int32_t& Force_OPS_Num_Run = state().Force_OPS_Num_Run;
inline int32_t& Net_Type = state().Net_Type;
inline int32_t& Net_max = state().Net_max;
inline bool& Pushed = state().Pushed;
inline QString& OSBM = state().OSBM;
inline QString& OSBM_RC = state().OSBM_RC;
inline QString& Global_TestString = state().Global_TestString;

// SIM PIN
inline QString& PinNr = state().PinNr;
inline QString& PIN_Store = state().PIN_Store;
inline QString& PIN_String = state().PIN_String;
inline int32_t& PIN_Count = state().PIN_Count;

// Windows
inline EingabeVPNWindow*& EingabeVPN = state().EingabeVPN;
inline bool& Minimized = state().Minimized;
inline bool& Minimized_Store = state().Minimized_Store;
inline bool& Minimized_Change = state().Minimized_Change;

}  // namespace GlobalsAndUtils
