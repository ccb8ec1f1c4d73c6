# A room is a library of the project's own: its headers are included by their path in the tree
# ("platform/linux/x11/Display.h"), and tests/layering/check.py keeps each room to the rooms and
# system libraries it may use.
function(veltany_room target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")  # headers only: the seam
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE veltany_warnings)
  endif()
endfunction()

# The project's warnings for a target that is no room (tests, benchmarks, helpers).
function(veltany_warnings)
  foreach(target ${ARGN})
    target_link_libraries(${target} PRIVATE veltany_warnings)
  endforeach()
endfunction()

# Writes, for tests/layering/check.py, one line a target: its folder, the include path it
# compiles with (what an interface passes on, for the seam), its sources, definitions and the
# libraries it links.
function(veltany_rooms_file output)
  set(rooms "")
  foreach(target ${ARGN})
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    get_target_property(type ${target} TYPE)
    set(property INCLUDE_DIRECTORIES)
    set(links LINK_LIBRARIES)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(property INTERFACE_INCLUDE_DIRECTORIES)
      set(links INTERFACE_LINK_LIBRARIES)
    endif()
    string(APPEND rooms "${target}|${folder}|$<JOIN:$<TARGET_PROPERTY:${target},${property}>,;>"
      "|$<JOIN:$<TARGET_PROPERTY:${target},SOURCES>,;>|$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,;>"
      "|$<JOIN:$<TARGET_PROPERTY:${target},${links}>,;>\n")
  endforeach()
  file(GENERATE OUTPUT ${output} CONTENT "${rooms}")
endfunction()
