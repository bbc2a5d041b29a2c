#pragma once
// A plug-in bundle on disk: <Name>.bundle/Contents/MacOS/<CFBundleExecutable>, a Qt plug-in whose
// root object is the principal class. Code is loaded only from a bundle and an executable that
// neither the group nor others may write.
#include <QString>

#include <optional>

class VTSKLAbstractPlugin;

class PlugInBundle {
  public:
    // The bundle at `path`; nullopt when it has no executable.
    static std::optional<PlugInBundle> withPath(const QString& path);

    const QString& executablePath() const { return executable_; }
    // Whether the executable has been loaded into the process already.
    bool isLoaded() const;
    // Loads the executable and gives its principal object, or nullptr when it cannot be loaded, is
    // writable by others or has no principal object derived from the plug-in base.
    VTSKLAbstractPlugin* principalObject() const;

  private:
    explicit PlugInBundle(QString executable) : executable_(std::move(executable)) {}
    QString executable_;
};
