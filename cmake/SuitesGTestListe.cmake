# Run by CTest through the include file that wx_suites_gtest writes (see SuitesGTest.cmake).
if(NOT EXISTS "${WX_SUITES_EXE}")
  get_filename_component(nom "${WX_SUITES_EXE}" NAME)
  add_test(${nom}_NOT_BUILT ${nom}_NOT_BUILT)
  return()
endif()

if(NOT EXISTS "${WX_SUITES_LISTE}" OR "${WX_SUITES_EXE}" IS_NEWER_THAN "${WX_SUITES_LISTE}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${WX_SUITES_LISTE}"
   OR "${WX_SUITES_DUREES}" IS_NEWER_THAN "${WX_SUITES_LISTE}")
  # A suite's seconds in a two-core make test, its COST: the longest start first.
  file(STRINGS "${WX_SUITES_DUREES}" durees REGEX "^[^# ]+ [0-9]+$")
  foreach(ligne IN LISTS durees)
    string(REGEX REPLACE "^([^ ]+) ([0-9]+)$" "\\1;\\2" ligne "${ligne}")
    list(GET ligne 0 nom)
    list(GET ligne 1 duree_${nom})
  endforeach()
  execute_process(COMMAND "${WX_SUITES_EXE}" --gtest_list_tests
                  WORKING_DIRECTORY "${WX_SUITES_DOSSIER}"
                  OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs RESULT_VARIABLE code TIMEOUT 60)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${WX_SUITES_EXE} --gtest_list_tests failed (${code}):\n${erreurs}")
  endif()
  # A suite's line ends with "." (a typed or parameterised suite's adds a "# ..." comment); its
  # cases follow, indented.
  string(REPLACE ";" "," sortie "${sortie}")
  string(REPLACE "\n" ";" lignes "${sortie}")
  set(suites "")
  set(suite "")
  foreach(ligne IN LISTS lignes)
    if(ligne MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      set(cas_${suite} 0)
      if(NOT WX_SUITES_PAR_CAS)
        list(APPEND suites "${suite}")
      endif()
    elseif(suite AND ligne MATCHES "^  ([^ ]+)")
      math(EXPR cas_${suite} "${cas_${suite}} + 1")
      if(WX_SUITES_PAR_CAS)
        # A case stands for a suite of one.
        list(APPEND suites "${suite}.${CMAKE_MATCH_1}")
        set(cas_${suite}.${CMAKE_MATCH_1} 1)
      endif()
    endif()
  endforeach()
  set(contenu "")
  foreach(suite IN LISTS suites)
    # Two minutes a case, as when each case ran alone, and a quarter of an hour at most.
    math(EXPR limite "${cas_${suite}} * 120")
    if(limite GREATER 900)
      set(limite 900)
    endif()
    if(WX_SUITES_PAR_CAS)
      set(filtre "${suite}")
    else()
      set(filtre "${suite}.*")
    endif()
    string(APPEND contenu
      "add_test([==[${suite}]==] [==[${WX_SUITES_EXE}]==] [==[--gtest_filter=${filtre}]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WX_SUITES_DOSSIER}]==]"
      " TIMEOUT ${limite} SKIP_RETURN_CODE 77 ENVIRONMENT [==[${WX_SUITES_ENVIRONNEMENT}]==]")
    if(DEFINED duree_${suite})
      string(APPEND contenu " COST ${duree_${suite}}")
    endif()
    foreach(element IN LISTS WX_SUITES_PROPRIETES)
      string(APPEND contenu " [==[${element}]==]")
    endforeach()
    string(APPEND contenu ")\n")
  endforeach()
  file(WRITE "${WX_SUITES_LISTE}.part" "${contenu}")
  file(RENAME "${WX_SUITES_LISTE}.part" "${WX_SUITES_LISTE}")
endif()
include("${WX_SUITES_LISTE}")
