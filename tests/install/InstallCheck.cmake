# Installs the built suite into a fresh prefix and checks it there:
#   - every program in <prefix>/lib/orvanel with its data beside it (the add-in list, the link
#     registry, every sample, help page and shape file), and linked from <prefix>/bin;
#   - the desktop entries (valid, Orvanel's opening project files), the icons and the file types
#     of project and viewer files, by name and by content;
#   - nothing of the tests installed: no test variant of a program, no test registry, and no
#     stand-in user in the programs (by their symbols);
#   - the programs' test variants, copied beside the installed programs with the test registry,
#     started from there, headless: the host (through a link in bin) opens a shipped sample
#     without a message, each editor opens on its own ("/debug");
#   - the end-to-end suite run there, where a virtual display can start: the host starts every
#     editor through the registry beside it and opens the shipped samples.
# cmake -DBUILD_DIR=<build> -DSOURCE_DATA=<source>/data -DWORK_DIR=<scratch> -DMIME_CHECK=<exe>
#       [-DE2E=<e2e_tests>] -P InstallCheck.cmake
cmake_minimum_required(VERSION 3.25)

set(problems "")
macro(problem text)
  list(APPEND problems "${text}")
  message(STATUS "PROBLEM: ${text}")
endmacro()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/run")
file(CHMOD "${WORK_DIR}/run" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(prefix "${WORK_DIR}/prefix")
set(folder "${prefix}/lib/orvanel")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()

# ---- The files ----
set(programs orvanel sumbrel curvane tessik)
foreach(program IN LISTS programs)
  if(NOT EXISTS "${folder}/${program}")
    problem("${program} is not in lib/orvanel")
  endif()
  file(REAL_PATH "${prefix}/bin/${program}" linked)
  file(REAL_PATH "${folder}/${program}" real)
  if(NOT IS_SYMLINK "${prefix}/bin/${program}" OR NOT linked STREQUAL real)
    problem("bin/${program} is not a link to lib/orvanel/${program}")
  endif()
  foreach(file share/applications/${program}.desktop share/icons/hicolor/scalable/apps/${program}.svg)
    if(NOT EXISTS "${prefix}/${file}")
      problem("${file} is not installed")
    endif()
  endforeach()
endforeach()
file(GLOB_RECURSE shipped RELATIVE "${SOURCE_DATA}" "${SOURCE_DATA}/samples/*" "${SOURCE_DATA}/help/*"
     "${SOURCE_DATA}/ShapePaths/*")
list(APPEND shipped addin.ini automation.reg)
foreach(file IN LISTS shipped)
  if(NOT EXISTS "${folder}/${file}")
    problem("${file} is not beside the programs")
  endif()
endforeach()
foreach(file orvanel_driven sumbrel_driven curvane_driven tessik_driven automation-test.reg)
  if(EXISTS "${folder}/${file}" OR EXISTS "${prefix}/bin/${file}")
    problem("${file} is installed")
  endif()
endforeach()
find_program(nm nm)
if(nm)
  foreach(program IN LISTS programs)
    execute_process(COMMAND "${nm}" -C "${folder}/${program}" OUTPUT_VARIABLE symbols ERROR_QUIET)
    if(symbols MATCHES "AutomatedUser|AutomatedHost|AddInUser")
      problem("${program} holds a stand-in user")
    endif()
  endforeach()
endif()
foreach(file share/mime/packages/orvanel.xml share/icons/hicolor/scalable/mimetypes/application-x-orvanel-project.svg
             share/icons/hicolor/scalable/mimetypes/application-x-orvanel-viewer.svg)
  if(NOT EXISTS "${prefix}/${file}")
    problem("${file} is not installed")
  endif()
endforeach()

# ---- The desktop ----
find_program(validate desktop-file-validate)
if(validate)
  foreach(program IN LISTS programs)
    execute_process(COMMAND "${validate}" "${prefix}/share/applications/${program}.desktop"
                    RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT valid EQUAL 0)
      problem("${program}.desktop: ${said}")
    endif()
  endforeach()
endif()
file(STRINGS "${prefix}/share/applications/orvanel.desktop" opens REGEX "^MimeType=")
if(NOT opens MATCHES "=(.*;)?application/x-orvanel-project")
  problem("orvanel.desktop does not open project files")
endif()
foreach(program sumbrel curvane tessik)
  file(STRINGS "${prefix}/share/applications/${program}.desktop" hidden REGEX "^NoDisplay=true")
  if(NOT hidden)
    problem("${program}.desktop would be listed in the menus")
  endif()
endforeach()
# The type as the desktop reads it, from the installed definitions only beside the system's.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_DIRS=${prefix}/share:/usr/share" "XDG_DATA_HOME=${WORK_DIR}/nohome"
          "${MIME_CHECK}" "${folder}/samples/Welcome.tqe" "${WORK_DIR}/probes"
  RESULT_VARIABLE typed OUTPUT_VARIABLE said ERROR_VARIABLE said)
message(STATUS "File types:\n${said}")
if(NOT typed EQUAL 0)
  problem("file types: ${said}")
endif()
find_program(update_desktop update-desktop-database)
if(update_desktop)
  file(STRINGS "${prefix}/share/applications/mimeinfo.cache" associated REGEX "^application/x-orvanel-project=")
  if(NOT associated MATCHES "orvanel.desktop")
    problem("the desktop's cache does not open project files with Orvanel")
  endif()
endif()

# ---- Starting the programs from there ----
# The programs hold no stand-in user: their test variants, copied beside them with the test
# registry, run on the installed data. A short run each, headless, with the stand-in user's log:
# ended by the timeout, they must have started and said nothing.
foreach(program IN LISTS programs)
  file(COPY "${BUILD_DIR}/bin/${program}_driven" DESTINATION "${folder}")
endforeach()
file(COPY "${BUILD_DIR}/bin/automation-test.reg" DESTINATION "${folder}")
file(CREATE_LINK "../lib/orvanel/orvanel_driven" "${prefix}/bin/orvanel_driven" SYMBOLIC)
set(environment "--unset=ORVANEL_AUTOMATION_REGISTRY" "QT_QPA_PLATFORM=offscreen" "ORVANEL_RUNTIME_DIR=${WORK_DIR}/run")
function(short_run name variable)
  set(log "${WORK_DIR}/${name}.log")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment} "${variable}=${log}" ${ARGN}
                  TIMEOUT 8 OUTPUT_QUIET ERROR_QUIET)
  set(lines "")
  if(EXISTS "${log}")
    file(STRINGS "${log}" lines)
  endif()
  set(run_log "${lines}" PARENT_SCOPE)
endfunction()

short_run(orvanel ORV_ORVANEL_TEST_LOG "${prefix}/bin/orvanel_driven" "${folder}/samples/Welcome.tqe")
if(NOT run_log MATCHES "Started [^;]*name=Welcome")
  problem("orvanel from bin did not open the shipped sample: ${run_log}")
endif()
if(run_log MATCHES "Message ")
  problem("orvanel said something on starting: ${run_log}")
endif()
foreach(editor sumbrel curvane tessik)
  string(TOUPPER "${editor}" upper)
  short_run(${editor} ORV_${upper}_TEST_LOG "${folder}/${editor}_driven" /debug)
  if(NOT run_log MATCHES "Started")
    problem("${editor} did not start from lib/orvanel: ${run_log}")
  endif()
endforeach()

# ---- The suite on the installed programs ----
find_program(xvfb Xvfb)
if(E2E AND xvfb)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "ORV_E2E_PROGRAMS=${folder}" "QT_QPA_PLATFORM=offscreen"
                          "${E2E}" "--gtest_filter=SuiteTest.*" --gtest_brief=1
                  WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE ran OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT ran EQUAL 0)
    problem("the suite on the installed programs failed:\n${said}")
  endif()
else()
  message(STATUS "No virtual display here: the end-to-end run on the installed programs is skipped")
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The installed suite has problems:\n  ${text}")
endif()
message(STATUS "Installed suite checked in ${prefix}")
