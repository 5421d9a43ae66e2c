# wendlow_layer_module(<layer> <folder> PRECOMPILE CORE|WIDGETS LINK <library>… [DEPENDS <module>…])
# Makes the folder <folder> of src/<layer> the static library wendlow_<layer>_<folder>, linking
# <library>… and the modules of the layer it depends on (each defined before it). A build step
# checks that its sources include of the layer only its own headers and those of the modules it
# reaches (cmake/CheckModuleIncludes.cmake).
function(wendlow_layer_module layer name)
  cmake_parse_arguments(ARG "" "PRECOMPILE" "LINK;DEPENDS" ${ARGN})
  set(target wendlow_${layer}_${name})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  add_library(${target} STATIC ${sources})
  wendlow_autogen_track_headers(${target})
  wendlow_precompile(${target} ${ARG_PRECOMPILE})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LINK} PRIVATE wendlow_warnings)

  set(allowed ${name})
  foreach(dependency IN LISTS ARG_DEPENDS)
    if(NOT TARGET wendlow_${layer}_${dependency})
      message(FATAL_ERROR "${layer} module '${name}' depends on '${dependency}', which is not defined before it")
    endif()
    target_link_libraries(${target} PUBLIC wendlow_${layer}_${dependency})
    get_property(reach GLOBAL PROPERTY wendlow_${layer}_reach_${dependency})
    list(APPEND allowed ${reach})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY wendlow_${layer}_reach_${name} ${allowed})

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} -DMODULE=${name} "-DALLOWED=${allowed}" -DDIR=${dir} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckModuleIncludes.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckModuleIncludes.cmake
    COMMENT "Checking the includes of ${layer} module ${name}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()
