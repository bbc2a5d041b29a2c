#pragma once
// The machine's network interfaces as VTIfNet objects keyed by name, read from one interface
// dump that the interfaces point into; point-to-point interfaces become VTPPPIfNet objects
// sharing the container's PPP controller socket.
#include "InterfaceList.h"
#include "VTIterator.h"

#include <map>
#include <string>

class VTIfNet;
class VTIfStat;

class VTIfsNetContainer {
  public:
    using IfMap = std::map<std::string, VTIfNet*>;
    using Iterator = VTIterator<IfMap>;

    VTIfsNetContainer();
    VTIfsNetContainer(const VTIfsNetContainer&);             // refused
    VTIfsNetContainer& operator=(const VTIfsNetContainer&);  // refused
    virtual ~VTIfsNetContainer();

    int sockPPPInit();
    int getBSDIfCount();
    int updateNetworkIfs();
    VTIfNet* getIf(int position);  // new interface the caller owns
    const sc::InterfaceRecord* getIfData(int position);
    const sc::InterfaceRecord* getIfData(const char* name) {
        (void)name;
        return nullptr;
    }
    static bool ifFilter(VTIfNet* interface);
    int getIfCount() const;
    Iterator* iterator();  // owned by the container; the previous one is deleted
    VTIfNet* operator[](int i);
    VTIfNet* operator[](const char* name);
    VTIfStat* updateStat(VTIfNet* interface);
    static VTIfStat* _updateStatCallback(VTIfsNetContainer* container, VTIfNet* interface);
    void clearIfMap();
    void clear();

    // Refreshes the dump (throws the system texts when the kernel list cannot be read).
    const sc::InterfaceDump* my_sysctl();
    static const sc::InterfaceRecord* findIf(const sc::InterfaceDump& dump, int position);

  private:
    int controllerSocket = -1;
    sc::InterfaceDump* dump = nullptr;
    int interfaceCount = -1;
    IfMap* interfaces = nullptr;
    Iterator* lastIterator = nullptr;
};
