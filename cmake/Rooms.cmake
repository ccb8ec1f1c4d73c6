# Each library sees only the folders of what it links. A room's include folder lives in the build
# tree and holds, under the room's path, one small header for each of the room's own that
# includes the real one: "platform/linux/x11/Display.h" is found by what links veltany_x11 and by
# nothing else, so an include against the direction of the links does not compile. Plain files,
# not links, so that every platform's build folder is made the same way.
function(veltany_room target)
  file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(dir ${PROJECT_BINARY_DIR}/rooms/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    # Written only when its text changes, so that a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${dir}/${path}/${name} CONTENT "#include \"${header}\"\n" @ONLY)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")  # headers only: the seam
    target_include_directories(${target} INTERFACE ${dir})
  else()
    target_include_directories(${target} PUBLIC ${dir})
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
# compiles with (what an interface passes on, for the seam), its sources and definitions.
function(veltany_rooms_file output)
  set(rooms "")
  foreach(target ${ARGN})
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    get_target_property(type ${target} TYPE)
    set(property INCLUDE_DIRECTORIES)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(property INTERFACE_INCLUDE_DIRECTORIES)
    endif()
    string(APPEND rooms "${target}|${folder}|$<JOIN:$<TARGET_PROPERTY:${target},${property}>,;>"
      "|$<JOIN:$<TARGET_PROPERTY:${target},SOURCES>,;>|$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,;>\n")
  endforeach()
  file(GENERATE OUTPUT ${output} CONTENT "${rooms}")
endfunction()
