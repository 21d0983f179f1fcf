# Build helpers shared by every area.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Base dir and no hash of the build dir, so a fresh clone or another build folder hits the cache.
  get_filename_component(_velnor_base "${CMAKE_SOURCE_DIR}/.." ABSOLUTE)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;CCACHE_BASEDIR=${_velnor_base};CCACHE_NOHASHDIR=1;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
endif()

set(VELNOR_QT_LIBS Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Sql Qt5::Xml Qt5::Network)
set(VELNOR_UNITY_BATCH 12 CACHE STRING "Sources per unity translation unit")

# Areas whose static objects register topics, forms or pages; linked whole so no registrar is dropped.
set_property(GLOBAL PROPERTY VELNOR_REGISTERING_AREAS "")
set_property(GLOBAL PROPERTY VELNOR_AREAS "")

function(_velnor_common target)
  target_compile_definitions(${target} PRIVATE VELNOR_EDITION=${VELNOR_EDITION})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-deprecated-declarations)
  if(VELNOR_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELNOR_UNITY_BATCH})
  endif()
endfunction()

# velnor_area(NAME <name> [REGISTERING] [DIR <dir>] [DEPS <targets...>])
# Builds every .cpp below DIR (default: the current source folder) into the static library velnor_<name>.
# Headers are included by their path from the repository root: #include "core/taskresult.h".
function(velnor_area)
  cmake_parse_arguments(A "REGISTERING" "NAME;DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${A_DIR}/*.cpp" "${A_DIR}/*.h" "${A_DIR}/*.qrc" "${A_DIR}/*.ui")
  foreach(_ex ${A_EXCLUDE})
    list(FILTER _src EXCLUDE REGEX "${_ex}")
  endforeach()
  set(_t velnor_${A_NAME})
  if(NOT _src)
    # An area that has no code yet still gives its target, so dependants configure.
    set(_src "${CMAKE_BINARY_DIR}/generated/velnor_${A_NAME}_empty.cpp")
    file(WRITE "${_src}" "// ${A_NAME}: no sources yet\n")
  endif()
  add_library(${_t} STATIC ${_src})
  target_include_directories(${_t} PUBLIC "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/generated")
  target_link_libraries(${_t} PUBLIC ${A_DEPS} ${VELNOR_QT_LIBS})
  _velnor_common(${_t})
  set_property(GLOBAL APPEND PROPERTY VELNOR_AREAS ${_t})
  if(A_REGISTERING)
    set_property(GLOBAL APPEND PROPERTY VELNOR_REGISTERING_AREAS ${_t})
  endif()
endfunction()

# Registering areas are linked whole (every object, so no registrar is dropped) ahead of the normal
# link line; they still appear there as ordinary dependencies of other areas without clashing.
function(_velnor_whole_archive target lib)
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:${lib}>" "LINKER:--no-whole-archive")
  add_dependencies(${target} ${lib})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:${lib}>")
  target_link_libraries(${target} PRIVATE ${lib})
endfunction()

# Links every area into an executable.
function(velnor_link_all_areas target)
  get_property(_areas GLOBAL PROPERTY VELNOR_AREAS)
  velnor_link(${target} ${_areas})
endfunction()

# Links the given libraries; registering ones whole-archive.
function(velnor_link target)
  get_property(_reg GLOBAL PROPERTY VELNOR_REGISTERING_AREAS)
  foreach(_a ${ARGN})
    if(_a IN_LIST _reg)
      _velnor_whole_archive(${target} ${_a})
    else()
      target_link_libraries(${target} PRIVATE ${_a})
    endif()
  endforeach()
endfunction()
