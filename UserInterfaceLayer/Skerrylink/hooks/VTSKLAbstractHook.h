#pragma once
// Extension points of an edition: a hook is an object whose class the application repository
// names and whose exec: runs at one activity. Only classes registered in this process can be
// named; the base hook does nothing.
#include "PropertyList.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class VTSKLHookProtocol {
  public:
    virtual ~VTSKLHookProtocol() = default;
    // The hook's answer, or none.
    virtual std::optional<fnd::PlistValue> exec(const fnd::PlistValue* argument) = 0;
};

class VTSKLAbstractHook : public VTSKLHookProtocol {
  public:
    using Factory = std::function<std::unique_ptr<VTSKLAbstractHook>(const fnd::PlistValue* params)>;

    explicit VTSKLAbstractHook(const fnd::PlistValue* params = nullptr);
    // Logs "Abstract hook invoked..." and answers none.
    std::optional<fnd::PlistValue> exec(const fnd::PlistValue* argument) override;

    // Makes a hook class known by name; an edition registers its classes at start-up.
    static void registerHookClass(const QString& className, Factory factory);
    // The hook a description of the hook table makes; raises fnd::VTException when the
    // description has no class name or names a class that is not registered.
    static std::unique_ptr<VTSKLAbstractHook> hookUsingInfo(const fnd::PlistValue& info);

  protected:
    std::optional<fnd::PlistValue> paramsDict;
};
