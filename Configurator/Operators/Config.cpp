/*
 * Fills a new record from the constructor arguments.
 */
#include "Config.h"

Config::Config(const QString& type, qint32 id, const QString& name, bool useUsername, const QString& username,
               bool usePassword, const QString& password, qint32 priority)
    : use_username(useUsername),
      use_password(usePassword),
      mPassword(password),
      mUsername(username),
      configID(id),
      type(type) {
    // The parameters name and priority hide the setters of the same names, hence the qualified
    // calls.
    SimpleConfig::name(name);
    SimpleConfig::priority(priority);
}
