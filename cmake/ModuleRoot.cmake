# Headers are included by their path from the top of the source tree ("host/model/cProject.h"),
# and a target reaches only the folders it is given, as before: a library exports its own folder
# and nothing under it.
#
#   orv_module_root(TARGET [PUBLIC|PRIVATE|INTERFACE] [FOLDER...])
#
# gives TARGET (PUBLIC unless told) each FOLDER (its current source folder unless told). For a
# folder such as host/model the build tree holds include/host.model/host/model/, with a link to
# each file of the folder; include/host.model goes on the target's include path. Sub-folders are
# not linked: they are other libraries' (platform/qt, figure/page/widget) or tests', each with
# a root of its own. Adding or removing a file in a folder runs CMake again at the next build.
function(orv_module_root target)
  set(scope PUBLIC)
  set(folders)
  foreach(arg IN LISTS ARGN)
    if(arg MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
      set(scope ${arg})
    else()
      list(APPEND folders ${arg})
    endif()
  endforeach()
  if(NOT folders)
    set(folders ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  foreach(folder IN LISTS folders)
    get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${folder}")
    if(rel STREQUAL "" OR rel MATCHES "^\\.\\./")
      message(FATAL_ERROR "orv_module_root(${target}): ${folder} is not a folder of the source tree")
    endif()
    string(REPLACE "/" "." key "${rel}")
    set(root "${CMAKE_BINARY_DIR}/include/${key}")
    # Each folder's links are made once per configure, afresh, so that none outlives its file.
    get_property(made GLOBAL PROPERTY ORV_MODULE_ROOTS)
    if(NOT key IN_LIST made)
      set_property(GLOBAL APPEND PROPERTY ORV_MODULE_ROOTS ${key})
      file(REMOVE_RECURSE "${root}")
      file(MAKE_DIRECTORY "${root}/${rel}")
      file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES false "${folder}/*")
      foreach(entry IN LISTS entries)
        get_filename_component(name "${entry}" NAME)
        file(CREATE_LINK "${entry}" "${root}/${rel}/${name}" SYMBOLIC)
      endforeach()
    endif()
    target_include_directories(${target} ${scope} "${root}")
  endforeach()
endfunction()
