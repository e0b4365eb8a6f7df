# The system voice speaks through Qt's text-to-speech (speech-dispatcher on Linux).
find_package(Qt6 REQUIRED COMPONENTS TextToSpeech)
target_link_libraries(wexmoor-core PUBLIC Qt6::TextToSpeech)
