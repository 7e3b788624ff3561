# zm_layer(<target> DIRS <dir>... [DEPS <target>...] [EXCLUDE <file>...]
#          [EXCLUDE_DIRS <dir>...])
# One static library per layer, built from every .cpp under its folders (less the
# folders that are libraries of their own). The
# repository root is the include root, so headers are included by their path
# ("engine/core/String.h"). A layer links only the layers named in DEPS.
function(zm_layer name)
  cmake_parse_arguments(L "" "" "DIRS;DEPS;EXCLUDE;EXCLUDE_DIRS" ${ARGN})
  set(srcs)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(file IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
  foreach(dir IN LISTS L_EXCLUDE_DIRS)
    list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${dir}/")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()
