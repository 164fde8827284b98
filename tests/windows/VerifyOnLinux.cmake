# Signs under wine with the Windows DLLs, then verifies with the build
# machine's xmlsec1, the key taken only from the certificate; a document
# changed by one character must fail.
set(signed "${WORK_DIR}/signed-under-wine.xml")
file(REMOVE "${signed}")
execute_process(COMMAND ${EMULATOR} ${SIGNER} ${signed} RESULT_VARIABLE signed_rc)
if(NOT signed_rc EQUAL 0 OR NOT EXISTS "${signed}")
  message(FATAL_ERROR "signing under wine failed: ${signed_rc}")
endif()

set(verify ${XMLSEC1} --verify --pubkey-cert-der ${CERTIFICATE} --enabled-key-data key-name)
execute_process(COMMAND ${verify} ${signed} RESULT_VARIABLE verify_rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT verify_rc EQUAL 0)
  message(FATAL_ERROR "xmlsec1 refused the signature made under wine:\n${out}${err}")
endif()

file(READ "${signed}" document)
string(REPLACE "2024-03-15T10:20:30" "2024-03-15T10:20:31" tampered "${document}")
if(tampered STREQUAL document)
  message(FATAL_ERROR "the signed document lacks its date")
endif()
file(WRITE "${WORK_DIR}/tampered.xml" "${tampered}")
execute_process(COMMAND ${verify} ${WORK_DIR}/tampered.xml RESULT_VARIABLE tampered_rc
                OUTPUT_QUIET ERROR_QUIET)
if(tampered_rc EQUAL 0)
  message(FATAL_ERROR "xmlsec1 accepted a changed document")
endif()
