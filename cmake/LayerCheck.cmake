# The layers depend one way: platform < xml < engine < Tessel < src. No file of a layer
# includes a header of a layer above it. The check runs when CMake configures (an error
# stops the build) and again as the ctest test layer_check, which sees edits made since:
#   cmake -DQF_LAYER_ROOT=<source folder> -P cmake/LayerCheck.cmake

# qf_check_layers(<source folder>): a fatal error listing every include that goes up.
function(qf_check_layers root)
  set(layers platform xml engine Tessel src)
  set(count 0)
  set(report "")
  list(LENGTH layers n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    list(GET layers ${i} layer)
    math(EXPR above "${i} + 1")
    if(above GREATER last)
      break()
    endif()
    list(SUBLIST layers ${above} -1 forbidden)
    list(JOIN forbidden "|" alternatives)
    file(GLOB_RECURSE files LIST_DIRECTORIES false
         ${root}/${layer}/*.h ${root}/${layer}/*.hpp ${root}/${layer}/*.inl
         ${root}/${layer}/*.c ${root}/${layer}/*.cc ${root}/${layer}/*.cpp)
    foreach(f ${files})
      file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
      foreach(line ${lines})
        if(line MATCHES "#[ \t]*include[ \t]*[<\"](\\.\\./)*(${alternatives})/")
          file(RELATIVE_PATH rel ${root} ${f})
          string(STRIP "${line}" line)
          string(APPEND report "  ${rel}: ${line}\n")
          math(EXPR count "${count} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(count GREATER 0)
    message(FATAL_ERROR "layer check: ${count} includes from a layer above "
                        "(platform < xml < engine < Tessel < src):\n${report}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND QF_LAYER_ROOT)
  qf_check_layers(${QF_LAYER_ROOT})
endif()

# The ctest tests: the check on the sources, and on a small tree with one upward
# include per pair of layers (ten, in the include forms used) among allowed ones.
function(qf_add_layer_check_tests)
  add_test(NAME layer_check
           COMMAND ${CMAKE_COMMAND} -DQF_LAYER_ROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cmake)

  set(sample ${CMAKE_BINARY_DIR}/layer_check_sample)
  file(REMOVE_RECURSE ${sample})
  set(layers platform xml engine Tessel src)
  set(forms "#include \"@/A.h\"" "#include <@/A.h>" "  #  include \"../../@/A.h\"")
  set(k 0)
  foreach(i RANGE 3)
    list(GET layers ${i} layer)
    math(EXPR above "${i} + 1")
    foreach(j RANGE ${above} 4)
      list(GET layers ${j} up)
      math(EXPR f "${k} % 3")
      list(GET forms ${f} form)
      string(REPLACE "@" "${up}" line "${form}")
      file(WRITE ${sample}/${layer}/Sub/Up${up}.h "#pragma once\n${line}\n")
      math(EXPR k "${k} + 1")
    endforeach()
  endforeach()
  file(WRITE ${sample}/platform/core/ok.cpp "#include \"core/hge_impl.h\"\n#include \"hge.h\"\n// engine/ is above\n")
  file(WRITE ${sample}/xml/ok.cpp "#include \"xml/XMLDocument.h\"\n#include \"qf_files.h\"\n")
  file(WRITE ${sample}/engine/ok.h "#include \"xml/XMLDocument.h\"\n#include \"engine/Core/Engine.h\"\n")
  file(WRITE ${sample}/Tessel/ok.cpp "#include \"engine/Core/Engine.h\"\n#include <luabind/luabind.hpp>\n")
  file(WRITE ${sample}/src/ok.cpp "#include \"Tessel/Core/Application.h\"\n#include \"src/A.h\"\n")
  add_test(NAME layer_check_finds_upward_includes
           COMMAND ${CMAKE_COMMAND} -DQF_LAYER_ROOT=${sample} -P ${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cmake)
  set_tests_properties(layer_check_finds_upward_includes PROPERTIES
                       PASS_REGULAR_EXPRESSION "layer check: 10 includes from a layer above")
endfunction()
