# Programs keep the bundle layout in the build tree:
#   build/bundles/<Bundle>.app/Contents/{MacOS,Resources,PlugIns,Info.plist}
set(SKL_BUNDLE_DIR ${PROJECT_BINARY_DIR}/bundles)

# skl_bundle_program(<target> BUNDLE <Name>.app)
function(skl_bundle_program target)
  cmake_parse_arguments(B "" "BUNDLE" "" ${ARGN})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${SKL_BUNDLE_DIR}/${B_BUNDLE}/Contents/MacOS)
endfunction()

# skl_bundle_resources(<Name>.app <subfolder> FILES ...): copies files into Contents/Resources/<subfolder>
function(skl_bundle_resources bundle subfolder)
  cmake_parse_arguments(R "" "" "FILES" ${ARGN})
  file(MAKE_DIRECTORY ${SKL_BUNDLE_DIR}/${bundle}/Contents/Resources/${subfolder})
  foreach(f IN LISTS R_FILES)
    get_filename_component(fname ${f} NAME)
    configure_file(${f} ${SKL_BUNDLE_DIR}/${bundle}/Contents/Resources/${subfolder}/${fname} COPYONLY)
  endforeach()
endfunction()
