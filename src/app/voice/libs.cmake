# The system voice speaks through Qt's text-to-speech (speech-dispatcher on Linux).
find_package(Qt6 REQUIRED COMPONENTS TextToSpeech)
target_link_libraries(wexmoor-core PUBLIC Qt6::TextToSpeech)

# The English recogniser and the wake word: pocketsphinx. Debian's .pc names an include folder
# that does not exist, so the headers and libraries are found directly.
find_path(POCKETSPHINX_INCLUDE pocketsphinx.h PATH_SUFFIXES pocketsphinx REQUIRED)
find_path(SPHINXBASE_INCLUDE sphinxbase/cmd_ln.h PATH_SUFFIXES x86_64-linux-gnu ${CMAKE_LIBRARY_ARCHITECTURE} REQUIRED)
find_library(POCKETSPHINX_LIB pocketsphinx REQUIRED)
find_library(SPHINXBASE_LIB sphinxbase REQUIRED)
# Only the files that use them see these headers.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/audio/ReconnaisseurPocketsphinx.cpp
  TARGET_DIRECTORY wexmoor-core PROPERTIES
  COMPILE_OPTIONS "-isystem;${POCKETSPHINX_INCLUDE};-isystem;${SPHINXBASE_INCLUDE};-isystem;${SPHINXBASE_INCLUDE}/sphinxbase")
target_link_libraries(wexmoor-core PUBLIC ${POCKETSPHINX_LIB} ${SPHINXBASE_LIB})
