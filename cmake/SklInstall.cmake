# The installed layout that scripts/install.sh makes with "cmake --install" into /usr:
#   lib/skerrylink/<Bundle>.app, .framework, ATTranslators/…  the bundles as the build lays them out
#   lib/skerrylink/<program>                                  the helper programs and the uninstall script
#   lib/skerrylink/lib                                        the suite's shared libraries
#   bin, sbin                                                 links to the programs
#   the systemd units of the daemon and the PPP controller, the tmpfiles.d entry, the polkit
#   actions and the rule that lets the user at the machine start the daemon, the D-Bus service of
#   the support-info agent, the desktop entries and the application's icon, the device observer's
#   autostart entry and the udev rule that links each modem port to /dev/cu.<name> by the serial
#   ports' naming table.
# Test programs, test plug-ins, generators and benchmarks are not installed.
set(SKL_INSTALL_DIR lib/skerrylink)
set(SKL_NOT_INSTALLED "[Tt]est|_stand_in|-gen$|Bench|Fuzz|skl-fakepppd|skl-modemsim")

function(skl_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    skl_targets_below(${folder} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every program and plug-in built into a bundle goes to the same place in the installed bundle;
# the shared libraries go to lib/skerrylink/lib, where the installed programs look for them.
skl_targets_below(${PROJECT_SOURCE_DIR} skl_targets)
foreach(target IN LISTS skl_targets)
  if(target MATCHES "${SKL_NOT_INSTALLED}")
    continue()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    install(TARGETS ${target} LIBRARY DESTINATION ${SKL_INSTALL_DIR}/lib)
    continue()
  elseif(type STREQUAL "EXECUTABLE")
    get_target_property(output ${target} RUNTIME_OUTPUT_DIRECTORY)
  elseif(type STREQUAL "MODULE_LIBRARY")
    get_target_property(output ${target} LIBRARY_OUTPUT_DIRECTORY)
  else()
    continue()
  endif()
  if(output AND output MATCHES "^${SKL_BUNDLE_DIR}/")
    file(RELATIVE_PATH place ${SKL_BUNDLE_DIR} ${output})
    install(TARGETS ${target} RUNTIME DESTINATION ${SKL_INSTALL_DIR}/${place} LIBRARY DESTINATION ${SKL_INSTALL_DIR}/${place})
  endif()
endforeach()
# What the bundles hold besides their code: property lists, resources, databases.
# (Not the bundles that only tests run, in the bundle folder's "tests".)
install(DIRECTORY ${SKL_BUNDLE_DIR}/ DESTINATION ${SKL_INSTALL_DIR}
  USE_SOURCE_PERMISSIONS
  PATTERN MacOS EXCLUDE
  PATTERN tests EXCLUDE)
# The links in the programs' folders (the application's to its configurator), by which a program
# finds its siblings, are installed as links too.
file(GLOB_RECURSE skl_bundle_entries LIST_DIRECTORIES true RELATIVE ${SKL_BUNDLE_DIR} ${SKL_BUNDLE_DIR}/*)
foreach(entry IN LISTS skl_bundle_entries)
  if(IS_SYMLINK ${SKL_BUNDLE_DIR}/${entry} AND entry MATCHES "/MacOS/[^/]+$" AND NOT entry MATCHES "(^|/)tests/")
    get_filename_component(place ${entry} DIRECTORY)
    install(FILES ${SKL_BUNDLE_DIR}/${entry} DESTINATION ${SKL_INSTALL_DIR}/${place})
  endif()
endforeach()

# The helper programs, beside the bundles; the links to the programs a user or the system starts.
set(skl_links ${PROJECT_BINARY_DIR}/install-links)
file(REMOVE_RECURSE ${skl_links})
file(MAKE_DIRECTORY ${skl_links}/bin ${skl_links}/sbin)
function(skl_install_link folder name place)
  file(CREATE_LINK ../${SKL_INSTALL_DIR}/${place} ${skl_links}/${folder}/${name} SYMBOLIC)
  install(FILES ${skl_links}/${folder}/${name} DESTINATION ${folder})
endfunction()
foreach(program vtnetmgrd vtnetmgrd_launchd vtcrashdump skl-pppconfd skl-ppp-ip-up skl-ppp-ip-down
                skl_profile_sender skl_menuextra_tool skl_menuextra_server skl_uninstaller skl_update_installer)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${SKL_INSTALL_DIR})
  endif()
endforeach()
foreach(program vtnetmgrd vtnetmgrd_launchd vtcrashdump skl-pppconfd)
  if(TARGET ${program})
    skl_install_link(sbin ${program} ${program})
  endif()
endforeach()
foreach(program skl_profile_sender skl_menuextra_tool skl_menuextra_server skl_uninstaller)
  if(TARGET ${program})
    skl_install_link(bin ${program} ${program})
  endif()
endforeach()
foreach(program skerrylink SKLConfigurator VTSKLSupportInfoAgent skl_device_observer)
  if(TARGET ${program})
    get_target_property(output ${program} RUNTIME_OUTPUT_DIRECTORY)
    file(RELATIVE_PATH place ${SKL_BUNDLE_DIR} ${output})
    skl_install_link(bin ${program} ${place}/${program})
  endif()
endforeach()
if(TARGET skl_uninstaller)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/Tools/skl_uninstaller/uninstall.sh DESTINATION ${SKL_INSTALL_DIR})
endif()

# The udev rule, made from the naming table: per row a link /dev/cu.<name> to the tty of that USB
# device and interface; the first matching row names the port, as in the table. Ports of PCI and
# PC-card devices get no link: usb_id knows USB devices only.
set(skl_port_names ${PROJECT_SOURCE_DIR}/Platform/SerialClock/SerialPortNames.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${skl_port_names})
file(STRINGS ${skl_port_names} skl_rows REGEX "^[0-9A-Fa-f]")
set(skl_rules "# Links each modem port to /dev/cu.<name>, named as the suite's serial-port table names it.\n"
              "ACTION==\"remove\", GOTO=\"skerrylink_end\"\n"
              "SUBSYSTEM!=\"tty\", GOTO=\"skerrylink_end\"\n"
              "SUBSYSTEMS==\"usb\", IMPORT{builtin}=\"usb_id\"\n"
              "ENV{ID_BUS}!=\"usb\", GOTO=\"skerrylink_end\"\n")
function(skl_udev_id id digits out)
  if(id STREQUAL "*")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(TOLOWER ${id} id)
  string(LENGTH ${id} length)
  while(length LESS digits)
    string(PREPEND id 0)
    math(EXPR length "${length} + 1")
  endwhile()
  set(${out} ${id} PARENT_SCOPE)
endfunction()
# The programs look for a port's link under the file-name form of its name (the serial
# library's SerialPortResolver::FileName); only a name that is its own form is taken here.
foreach(row IN LISTS skl_rows)
  if(NOT row MATCHES "^([0-9A-Fa-f]+):([0-9A-Fa-f]+|\\*):([0-9A-Fa-f]+|\\*)[ \t]+([A-Za-z0-9_](\\.?[A-Za-z0-9_-])*\\.?)[ \t]*$")
    message(FATAL_ERROR "${skl_port_names}: a udev link cannot be made for \"${row}\"")
  endif()
  set(name ${CMAKE_MATCH_4})
  skl_udev_id(${CMAKE_MATCH_1} 4 vendor)
  skl_udev_id(${CMAKE_MATCH_2} 4 product)
  skl_udev_id(${CMAKE_MATCH_3} 2 interface)
  # The ids of the USB device and the number of the tty's interface, as usb_id gives them.
  set(match "ENV{ID_VENDOR_ID}==\"${vendor}\"")
  if(product)
    string(APPEND match ", ENV{ID_MODEL_ID}==\"${product}\"")
  endif()
  if(interface)
    string(APPEND match ", ENV{ID_USB_INTERFACE_NUM}==\"${interface}\"")
  endif()
  string(APPEND skl_rules "${match}, SYMLINK+=\"cu.${name}\", GOTO=\"skerrylink_end\"\n")
endforeach()
string(APPEND skl_rules "LABEL=\"skerrylink_end\"\n")
file(WRITE ${PROJECT_BINARY_DIR}/udev/70-skerrylink.rules ${skl_rules})

# The system's entries.
install(FILES ${PROJECT_SOURCE_DIR}/resources/systemd/vtnetmgrd.service
  ${PROJECT_SOURCE_DIR}/resources/systemd/skl-pppconfd.service DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/resources/systemd/skerrylink.conf DESTINATION lib/tmpfiles.d)
install(FILES ${PROJECT_BINARY_DIR}/udev/70-skerrylink.rules DESTINATION lib/udev/rules.d)
file(GLOB skl_policies ${PROJECT_SOURCE_DIR}/resources/polkit/*.policy)
install(FILES ${skl_policies} DESTINATION share/polkit-1/actions)
# The user at the machine may start the daemon, as its clients do, without a password.
install(FILES ${PROJECT_SOURCE_DIR}/resources/polkit/50-skerrylink-vtnetmgrd.rules DESTINATION share/polkit-1/rules.d)
if(TARGET skerrylink)
  install(FILES ${PROJECT_SOURCE_DIR}/UserInterfaceLayer/Skerrylink/bundle/skerrylink.desktop
    DESTINATION share/applications)
  # The entry's icon: the logo with every wave lit, the dock icon's brightest frame.
  install(FILES ${PROJECT_SOURCE_DIR}/UserInterfaceLayer/Skerrylink/bundle/Resources/skl_dock_icon_frame5.png
    DESTINATION share/icons/hicolor/48x48/apps RENAME skerrylink.png)
endif()
if(TARGET VTSKLSupportInfoAgent)
  # The agent's entries: the application, its D-Bus activation and the report's file type.
  set(skl_agent_share ${PROJECT_SOURCE_DIR}/UserInterfaceLayer/SupportInfoAgent/share)
  install(FILES ${skl_agent_share}/veltrane.VTSKLSupportInfoAgent.desktop DESTINATION share/applications)
  install(FILES ${skl_agent_share}/veltrane.VTSKLSupportInfoAgent.service DESTINATION share/dbus-1/services)
  install(FILES ${skl_agent_share}/veltrane.VTSKLSupportInfoAgent.xml DESTINATION share/mime/packages)
endif()
if(TARGET skl_device_observer)
  install(FILES ${PROJECT_SOURCE_DIR}/CoreLayer/VTDeviceObserver/skl_device_observer/skl_device_observer.desktop
    DESTINATION /etc/xdg/autostart)
endif()
