#pragma once
// Mails a zipped support report: a MIME message (the description as text, the archive attached)
// handed to the sendmail-compatible program of the settings; failing that, the user's mail
// program gets subject, text, attachment and recipients through the bundle's argument template
// "deliver_support_info_format" (one argument a line; the lines "%@" take, in turn, the text,
// the archive path and the recipients, each value a whole argument).
#include <string>
#include <vector>

class VTSupportInfoMail {
  public:
    enum class Delivery { Sent, HandedToMailProgram, Failed };
    static constexpr const char* kSubject = "SKL Support Info";
    static constexpr const char* kBodyStart = "skerrylink Support Info:\n\n";

    // The support-info mail address, then the support mail address (settings).
    static std::vector<std::string> recipients();
    // "MailProgram" of the settings, else "/usr/sbin/sendmail -t -oi" when it is there.
    static std::vector<std::string> mailProgram();

    static std::string buildMessage(const std::vector<std::string>& to, const std::string& description,
                                    const std::string& attachmentName, const std::string& attachment);
    static Delivery sendByMailSupportInfoFile(const std::string& archivePath, const std::vector<std::string>& to,
                                              const std::string& description);
};
