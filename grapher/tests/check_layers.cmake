# Fails when a source of the chart library includes a header of a higher layer. The layers, bottom
# to top, are the folders of src/ in LAYERS; a public header belongs to the layer of the source of
# its name (src/<layer>/<name>.cpp), or to the bottom one when it has none. A part of a lower layer
# reaches the chart above it only through ChartBase's reference to its chart, so chart_ctrl.h is
# open to every layer.
# Run: cmake -DGRAPHER_DIR=<grapher folder> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
set(LAYERS base canvas layout axes series tools cursors chart)
set(OPEN_TO_ALL chart_ctrl.h)
# Includes that still run upwards, as "<file> -> <header>"; the list may only shrink.
set(KNOWN
  "src/axes/axes.cpp -> series.h"
  "src/axes/axis.cpp -> series.h"
  "src/axes/axis_draw.cpp -> series3d.h"
  "src/axes/color_axis.cpp -> series_list.h"
  "src/axes/color_axis.cpp -> surface_series.h"
  "src/axes/depth_axis.cpp -> series.h"
  "src/axes/left_axis.cpp -> line2d_series.h"
  "src/axes/left_axis.cpp -> series3d.h"
  "src/axes/plane_marks.h -> series3d.h"
  "src/cursors/cursor_marker.cpp -> diagram.h"
  "src/cursors/cursor_moves.cpp -> diagram.h"
  "src/cursors/line_cursor.cpp -> diagram.h")

if(NOT GRAPHER_DIR)
  message(FATAL_ERROR "GRAPHER_DIR is not set")
endif()

# The layer index of every source and internal header, and of every public header by its name.
file(GLOB_RECURSE sources RELATIVE ${GRAPHER_DIR} ${GRAPHER_DIR}/src/*.cpp ${GRAPHER_DIR}/src/*.h)
file(GLOB publics RELATIVE ${GRAPHER_DIR} ${GRAPHER_DIR}/include/quarn/chart/*.h)
set(files)
foreach(path IN LISTS sources)
  string(REGEX MATCH "^src/([^/]+)/" _ "${path}")
  set(folder "${CMAKE_MATCH_1}")
  list(FIND LAYERS "${folder}" level)
  if(level LESS 0)
    message(FATAL_ERROR "${path}: src/${folder}/ is not a layer; add it to LAYERS in its place")
  endif()
  set(level_${path} ${level})
  list(APPEND files ${path})
  get_filename_component(name "${path}" NAME_WE)
  if(path MATCHES "\\.cpp$")
    set(owner_${name} ${level})
  endif()
endforeach()
foreach(path IN LISTS publics)
  get_filename_component(name "${path}" NAME_WE)
  if(DEFINED owner_${name})
    set(level_${path} ${owner_${name}})
  else()
    set(level_${path} 0)
  endif()
  list(APPEND files ${path})
endforeach()

set(upward)
foreach(path IN LISTS files)
  get_filename_component(dir "${path}" DIRECTORY)
  file(STRINGS ${GRAPHER_DIR}/${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
    set(included "${CMAKE_MATCH_1}")
    get_filename_component(header "${included}" NAME)
    if(included MATCHES "^quarn/chart/")
      set(target include/${included})
    elseif(EXISTS ${GRAPHER_DIR}/src/${included})
      set(target src/${included})
    elseif(EXISTS ${GRAPHER_DIR}/${dir}/${included})
      set(target ${dir}/${included})
    else()
      continue()
    endif()
    if(NOT DEFINED level_${target} OR header IN_LIST OPEN_TO_ALL)
      continue()
    endif()
    if(level_${target} GREATER level_${path})
      list(APPEND upward "${path} -> ${header}")
    endif()
  endforeach()
endforeach()

set(new)
foreach(arrow IN LISTS upward)
  if(NOT arrow IN_LIST KNOWN)
    list(APPEND new "${arrow}")
  endif()
endforeach()
set(gone)
foreach(arrow IN LISTS KNOWN)
  if(NOT arrow IN_LIST upward)
    list(APPEND gone "${arrow}")
  endif()
endforeach()
if(new)
  list(JOIN new "\n  " text)
  message(FATAL_ERROR "Includes from a lower layer up to a higher one (layers: ${LAYERS}):\n  ${text}")
endif()
if(gone)
  list(JOIN gone "\n  " text)
  message(FATAL_ERROR "Fixed upward includes still listed as known; strike them:\n  ${text}")
endif()
list(LENGTH upward count)
message(STATUS "Layers kept; ${count} known upward include(s) left")
