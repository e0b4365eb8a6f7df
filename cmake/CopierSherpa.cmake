# Puts the speech library's two files beside the programs when install-deps fetched them.
foreach(fichier libsherpa-onnx-c-api.so libonnxruntime.so)
  if(EXISTS ${SOURCE}/${fichier})
    file(COPY_FILE ${SOURCE}/${fichier} ${DEST}/${fichier} ONLY_IF_DIFFERENT)
  endif()
endforeach()
