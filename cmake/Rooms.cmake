# Each library sees only the folders of what it links. A room's include folder lives in the build
# tree and holds one link, named by the room's path, to the room's sources: "platform/x11/Display.h"
# is found by what links veltany_x11 and by nothing else, so an include against the direction of
# the links does not compile.
function(veltany_room target)
  file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(dir ${PROJECT_BINARY_DIR}/rooms/${target})
  get_filename_component(parent ${dir}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${dir}/${path} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${dir})
  target_link_libraries(${target} PRIVATE veltany_warnings)
endfunction()

# The project's warnings for a target that is no room (tests, benchmarks, helpers).
function(veltany_warnings)
  foreach(target ${ARGN})
    target_link_libraries(${target} PRIVATE veltany_warnings)
  endforeach()
endfunction()
