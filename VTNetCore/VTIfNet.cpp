/*
 * Reads one interface's name, flags, addresses and link state from a shared dump record and keeps
 * them current. The constructor fills the object through examineInterface. Later, updateStat goes
 * to the container, which refetches the dump and calls fireIfUpdate before buildIfStat takes the
 * sample. The record and address pointers lead into that dump, so they must be looked up again
 * after each refetch. The MTU calls bypass the dump and ask the kernel through a short-lived
 * socket.
 */
#include "VTIfNet.h"

#include "Exceptions.h"
#include "RunLoop.h"
#include "VTIfStat.h"
#include "VTIfsNetContainer.h"
#include "VTRegistrationCore.h"

#include <arpa/inet.h>
#include <linux/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

VTIfNet::VTIfNet(const sc::InterfaceDump* dumpIn, uint16_t positionIn, StatisticsCallback callback,
                 VTIfsNetContainer* owner)
    : position(positionIn), dump(dumpIn), statisticsCallback(callback), container(owner) {
    examineInterface();
}

// The object owns its name buffer, which a memberwise copy would free twice.
VTIfNet::VTIfNet(const VTIfNet&) { VT_THROW("VTIfNet copy constructor not implemented yet"); }

VTIfNet& VTIfNet::operator=(const VTIfNet&) { VT_THROW("VTIfNet operator '=' not implemented yet"); }

VTIfNet::~VTIfNet() { vtFree(name); }

void VTIfNet::examineInterface() {
    mediaActive = 0;
    record = dump ? VTIfsNetContainer::findIf(*dump, position) : nullptr;
    if (!record) VT_THROW("Fatal error. Error find interface description by name\n");
    kernelIndex = uint16_t(record->index);
    // The loopback gets a fixed name that the container's ifFilter drops, and returns early: no
    // addresses are looked up, and up and status keep their initial 0.
    if (record->flags & IFF_LOOPBACK) {
        setIfName("LOOPBACK");
        return;
    }
    setIfName(record->name.c_str());
    if (!name) VT_THROW("Fatal system error. Error allocate memory for the interface name.");
    if (record->flags & IFF_UP) {
        up = 1;
        // This is the moment the object saw the interface up, not when the system brought it up.
        startTime = fnd::absoluteTimeGetCurrent();
    } else {
        up = 0;
    }
    lookForIPAddrs();
    checkIfMediaStatus();
    status = 1;
}

void VTIfNet::lookForIPAddrs() {
    address = destination = netmask = nullptr;
    // Kernel interface indexes start at 1, so 0 means no real interface has been read.
    if (!record || kernelIndex == 0) return;
    for (const auto& a : record->addresses) {  // the last address record wins
        address = &a.local;
        netmask = &a.netmask;
        destination = a.destination ? &*a.destination : nullptr;
    }
}

void VTIfNet::checkIfMediaStatus() {
    // The carrier flag is the media state on this system: valid for every interface.
    mediaActive = record && (record->flags & IFF_LOWER_UP) ? 1 : 0;
}

int VTIfNet::getIfCtrlSocket(ifreq* request) {
    ifreq own{};
    ifreq* r = request ? request : &own;
    // Zeroing the request also guarantees the terminator, since strncpy copies at most IFNAMSIZ -
    // 1 characters. The caller closes the returned descriptor; a negative one means failure,
    // already reported.
    std::memset(r, 0, sizeof *r);
    r->ifr_addr.sa_family = AF_INET;
    if (name) std::strncpy(r->ifr_name, name, IFNAMSIZ - 1);
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::printf("VTIfNet: Error create socket for interface %s\n", name ? name : "");
        std::perror("VTIfNet");
    }
    return fd;
}

int VTIfNet::getMTU() {
    ifreq request;
    int fd = getIfCtrlSocket(&request);
    // 0 stands for failure, whether of the socket or of the ioctl.
    if (fd < 0) return 0;
    int mtu = 0;
    if (::ioctl(fd, SIOCGIFMTU, &request) < 0) {
        std::printf("VTIfNet: Error get MTU value for the interface %s.\n", name ? name : "");
        std::perror("VTIfNet");
    } else {
        mtu = request.ifr_mtu;
    }
    ::close(fd);
    return mtu;
}

bool VTIfNet::setMTU(int mtu) {
    ifreq request;
    int fd = getIfCtrlSocket(&request);
    if (fd < 0) return false;
    // Must follow getIfCtrlSocket, which clears the whole request. The kernel accepts the change
    // only from a process with network administration rights.
    request.ifr_mtu = mtu;
    bool ok = ::ioctl(fd, SIOCSIFMTU, &request) == 0;
    if (!ok) {
        std::printf("VTIfNet: Error set MTU value for the interface %s\n", name ? name : "");
        std::perror("VTIfNet");
    }
    ::close(fd);
    return ok;
}

double VTIfNet::getStartupTime() { return startTime; }

bool VTIfNet::isActive() { return address && netmask && mediaActive; }

bool VTIfNet::isPPPIf() { return record && (record->flags & IFF_POINTOPOINT); }

unsigned VTIfNet::getFlags() const { return record ? record->flags : 0; }

// inet_ntoa reuses one buffer: calling getIfAddr and then getIfNetmask leaves both pointers
// showing the netmask, so copy the first text before asking for the second.
const char* VTIfNet::getStrAddr(const in_addr* a) { return a ? inet_ntoa(*a) : nullptr; }

const char* VTIfNet::getIfAddr() const { return getStrAddr(address); }

const char* VTIfNet::getIfNetmask() const { return getStrAddr(netmask); }

const char* VTIfNet::getIfDstAddr() const { return getStrAddr(destination); }

std::optional<std::string> VTIfNet::getIfNameRef() const {
    if (!name) return std::nullopt;
    return std::string(name);
}

void VTIfNet::setIfName(const char* newName) {
    // Copying before freeing lets newName point at the current name.
    char* copy = copyStr(newName);
    vtFree(name);
    name = copy;
}

VTIfStat* VTIfNet::updateStat() {
    if (!statisticsCallback || !container) return nullptr;
    return statisticsCallback(container, this);
}

VTIfStat* VTIfNet::buildIfStat() {
    if (!record) return nullptr;
    return new VTIfStat(record);
}

void VTIfNet::fireIfUpdate(const sc::InterfaceDump* newDump) {
    dump = newDump;
    // The record is found again by kernel index: positions shift when interfaces come or go.
    record = dump ? dump->byIndex(kernelIndex) : nullptr;
    // The interface has gone. Its name and kernel index stay, so a later dump that lists the index
    // again revives the object. With no record the base isPPPIf answers false and status drops to
    // 0; an override can keep it.
    if (!record) {
        address = destination = netmask = nullptr;
        up = 0;
        mediaActive = 0;
        if (!isPPPIf()) status = 0;
        return;
    }
    // Pointer distance gives the new position: the third record of the list yields 2.
    position = uint16_t(record - dump->records().data());
    if (record->flags & IFF_LOOPBACK) return;
    const bool nowUp = record->flags & IFF_UP;
    // Only a change from down to up restarts the time; an interface that stays up keeps its first
    // one.
    if (nowUp && !up) startTime = fnd::absoluteTimeGetCurrent();
    up = nowUp ? 1 : 0;
    lookForIPAddrs();
    checkIfMediaStatus();
}
