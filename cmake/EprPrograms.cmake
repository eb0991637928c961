# The suite's programs for the build, as eprsim/program_list.hpp lists them and in its order:
# NAME:FOLDER:KIND. Each folder builds the libraries FOLDER_core, FOLDER_dialog and
# FOLDER_batch, a simulator's also FOLDER_fit, and the desktop program NAME (epr_add_program).
# The test program_list_test holds this list against the C++ one.
set(EPR_PROGRAMS
    pellion:rhombic:simulator
    brannock:hyperfine:simulator
    quellary:rhombogram:simulator
    marlinth:gstrain:simulator
    corvanel:radicals:simulator
    dunmerrow:integerspin:simulator
    spinsystem:spinsystem:simulator
    fallowmere:converter:converter
    hobbelin:editor:editor)

# epr_program_parts(OUT PART [KIND kind]): OUT = FOLDER_PART of every program (of that kind).
function(epr_program_parts out part)
  cmake_parse_arguments(ARG "" "KIND" "" ${ARGN})
  set(parts)
  foreach(program IN LISTS EPR_PROGRAMS)
    string(REPLACE ":" ";" fields ${program})
    list(GET fields 1 folder)
    list(GET fields 2 kind)
    if(NOT ARG_KIND OR kind STREQUAL ARG_KIND)
      list(APPEND parts ${folder}_${part})
    endif()
  endforeach()
  set(${out} ${parts} PARENT_SCOPE)
endfunction()

# epr_program_folders(OUT): the programs' source folders.
function(epr_program_folders out)
  set(folders)
  foreach(program IN LISTS EPR_PROGRAMS)
    string(REPLACE ":" ";" fields ${program})
    list(GET fields 1 folder)
    list(APPEND folders ${folder})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()
