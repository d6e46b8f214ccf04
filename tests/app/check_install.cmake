# Installs the build into a fresh folder and checks what an installation holds: both programs
# (runnable), the desktop entry (accepted by desktop-file-validate when that tool is there,
# naming the installed program and icon, in English and Japanese), the icon and the help
# folder the monitor looks in. Run by CTest: cmake -DBUILD_DIR=... -DPREFIX=... -P this file.
foreach(var BUILD_DIR PREFIX)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

set(failures "")

foreach(program zdk480-monitor zdk480-sim)
  execute_process(COMMAND test -f "${PREFIX}/bin/${program}" -a -x "${PREFIX}/bin/${program}"
                  RESULT_VARIABLE runnable)
  if(NOT runnable EQUAL 0)
    string(APPEND failures "  missing or not runnable: bin/${program}\n")
  endif()
endforeach()

set(desktop "${PREFIX}/share/applications/zdk480-monitor.desktop")
if(NOT EXISTS "${PREFIX}/share/icons/hicolor/scalable/apps/zdk480-monitor.svg")
  string(APPEND failures "  missing: the icon\n")
endif()
# The help files' folder, where the monitor looks beside its bin folder.
if(NOT IS_DIRECTORY "${PREFIX}/bin/../share/zdk480-monitor/help")
  string(APPEND failures "  missing: share/zdk480-monitor/help\n")
endif()

if(EXISTS "${desktop}")
  file(READ "${desktop}" entry)
  foreach(line "Type=Application" "Exec=zdk480-monitor" "Icon=zdk480-monitor" "Terminal=false"
               "Name=" "Name[ja]=" "Comment=" "Comment[ja]=")
    string(FIND "\n${entry}" "\n${line}" at)
    if(at EQUAL -1)
      string(APPEND failures "  desktop entry: no line ${line}\n")
    endif()
  endforeach()
  find_program(VALIDATE desktop-file-validate)
  if(VALIDATE)
    execute_process(COMMAND "${VALIDATE}" "${desktop}" RESULT_VARIABLE valid OUTPUT_VARIABLE said
                    ERROR_VARIABLE said)
    if(NOT valid EQUAL 0)
      string(APPEND failures "  desktop-file-validate refuses the entry: ${said}\n")
    endif()
  else()
    message(STATUS "desktop-file-validate not installed: the entry's format is not checked by it")
  endif()
else()
  string(APPEND failures "  missing: the desktop entry\n")
endif()

if(failures)
  message(FATAL_ERROR "the installation in ${PREFIX} is incomplete:\n${failures}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
