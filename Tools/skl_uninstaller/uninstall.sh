#!/bin/sh
# Removes the installed suite: a package install through the package manager; an install by
# "cmake --install" (scripts/install.sh) here: it stops and disables the units of the daemon and the PPP controller,
# then removes the suite's installed paths, each by its fixed name. A link is removed as a link and
# never followed; the suite's folder is removed without entering a link. The users' own data stays;
# where it lies is printed. SKL_ROOT, when set, is the system root. --dry-run lists every path that would go
# (folders with a closing "/") and changes nothing.
set -u
root=${SKL_ROOT:-}
root=${root%/}
dry_run=false
for option in "$@"; do
    case $option in
    --dry-run) dry_run=true ;;
    *) echo "uninstall.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

left_in_place() {
    echo "Left in place: each user's profiles and settings in ~/.local/share/skerrylink and ~/.config,"
    echo "crash logs in ~/.local/state/skerrylink, and the session statistics in /var/vtnetmgr."
}

# A suite that the package manager installed is removed by it, with the package's own scripts.
if [ -z "$root" ] && dpkg-query -W -f='${Status}' skerrylink 2>/dev/null | grep -q ' installed$'; then
    if $dry_run; then
        echo "dpkg --remove skerrylink"
        exit 0
    fi
    dpkg --remove skerrylink || exit 1
    left_in_place
    exit 0
fi

# The suite's folder, then the links to its programs and the system's entries for it.
suite_folder=/usr/lib/skerrylink
suite_paths="
/usr/bin/skerrylink
/usr/bin/SKLConfigurator
/usr/bin/VTSKLSupportInfoAgent
/usr/bin/skl_device_observer
/usr/bin/skl_profile_sender
/usr/bin/skl_menuextra_tool
/usr/bin/skl_menuextra_server
/usr/bin/skl_uninstaller
/usr/sbin/vtnetmgrd
/usr/sbin/vtnetmgrd_launchd
/usr/sbin/vtcrashdump
/usr/sbin/skl-pppconfd
/usr/lib/systemd/system/vtnetmgrd.service
/usr/lib/systemd/system/skl-pppconfd.service
/usr/lib/tmpfiles.d/skerrylink.conf
/usr/lib/udev/rules.d/70-skerrylink.rules
/usr/share/polkit-1/actions/veltrane.skerrylink.configproxytool.policy
/usr/share/polkit-1/actions/veltrane.skerrylink.uninstaller.policy
/usr/share/polkit-1/actions/veltrane.skerrylink.updateinstaller.policy
/usr/share/skerrylink/update-key.pem
/usr/share/polkit-1/rules.d/50-skerrylink-vtnetmgrd.rules
/usr/share/dbus-1/services/veltrane.VTSKLSupportInfoAgent.service
/usr/share/applications/skerrylink.desktop
/usr/share/icons/hicolor/48x48/apps/skerrylink.png
/usr/share/applications/veltrane.VTSKLSupportInfoAgent.desktop
/usr/share/mime/packages/veltrane.VTSKLSupportInfoAgent.xml
/etc/xdg/autostart/skl_device_observer.desktop
"

units="vtnetmgrd.service skl-pppconfd.service"
status=0

remove() {
    if $dry_run; then
        echo "$1"
    elif ! rm -f -- "$root$1"; then
        status=1
    fi
}

remove_folder() {
    if $dry_run; then
        echo "$1/"
    elif ! rmdir -- "$root$1"; then
        status=1
    fi
}

if [ -z "$root" ]; then
    if $dry_run; then
        echo "systemctl stop $units"
        echo "systemctl disable $units"
    elif command -v systemctl >/dev/null 2>&1; then
        # One transaction: the daemon stops before the controller it is ordered after.
        systemctl stop $units 2>/dev/null
        systemctl disable $units 2>/dev/null
    fi
elif ! $dry_run && command -v systemctl >/dev/null 2>&1; then
    systemctl --root="$root" disable $units >/dev/null 2>&1
fi

for path in $suite_paths; do
    if [ -L "$root$path" ] || [ -e "$root$path" ]; then
        if [ -d "$root$path" ] && [ ! -L "$root$path" ]; then
            echo "uninstall.sh: $path is a folder, left in place" >&2
            status=1
        else
            remove "$path"
        fi
    fi
done

if [ -L "$root$suite_folder" ]; then
    remove "$suite_folder"
elif [ -d "$root$suite_folder" ]; then
    # Depth first, without entering links: files and links first, then each emptied folder.
    find -P "$root$suite_folder" -depth ! -type d -print | while IFS= read -r found; do
        remove "${found#"$root"}"
    done
    find -P "$root$suite_folder" -depth -type d -print | while IFS= read -r found; do
        remove_folder "${found#"$root"}"
    done
    if ! $dry_run && [ -e "$root$suite_folder" ]; then status=1; fi
fi

# The folder of the update key, emptied above.
share_folder=/usr/share/skerrylink
if [ -d "$root$share_folder" ] && [ ! -L "$root$share_folder" ]; then remove_folder "$share_folder"; fi

left_in_place
exit $status
