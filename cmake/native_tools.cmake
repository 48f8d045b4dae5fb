# The asset builders run on the build machine. A native build exports them to
# <build>/fm-native-tools.cmake; a cross build (Windows, browser) takes that file as
# -DFM_NATIVE_TOOLS=<file> and imports them under the same target names, so the asset rules
# in assets/ read the same either way.
set(FM_NATIVE_TOOL_TARGETS mkart mkfont mkcues asdb board-frame)

# Native build: call after the tools are defined.
function(fm_export_native_tools)
  export(TARGETS ${FM_NATIVE_TOOL_TARGETS} FILE ${PROJECT_BINARY_DIR}/fm-native-tools.cmake)
endfunction()

# Cross build: imports the tools of the native build named by FM_NATIVE_TOOLS.
function(fm_import_native_tools)
  set(FM_NATIVE_TOOLS "" CACHE FILEPATH
      "fm-native-tools.cmake of a native build of this project (its asset builders)")
  if(NOT EXISTS "${FM_NATIVE_TOOLS}")
    message(FATAL_ERROR "A cross build runs the asset builders of a native build: configure "
                        "one, build its tools (cmake --build <native> --target "
                        "${FM_NATIVE_TOOL_TARGETS}), and pass "
                        "-DFM_NATIVE_TOOLS=<native>/fm-native-tools.cmake")
  endif()
  include(${FM_NATIVE_TOOLS})
  foreach(t ${FM_NATIVE_TOOL_TARGETS})
    if(NOT TARGET ${t})
      message(FATAL_ERROR "${FM_NATIVE_TOOLS} does not define the tool ${t}")
    endif()
    # The imported targets are made visible everywhere (assets/, tests/).
    set_target_properties(${t} PROPERTIES IMPORTED_GLOBAL TRUE)
  endforeach()
endfunction()
