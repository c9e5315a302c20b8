# The content signing key of a build.
#
# QUORVEL_CONTENT_PUBLIC_KEY (64 hex digits) is the publisher's Ed25519 public key the shell checks
# content lists against. Left empty, a development build makes its own key pair in the build folder
# (content-key/development.pem, readable by its owner only) and signs the demo and the tools'
# output with it; a Release build without a key is unsigned and says so loudly.
# QUORVEL_CONTENT_SIGNING_KEY names the private key (PEM) the build's tools sign with by default.
#
# Included by the top-level CMakeLists.txt; `cmake -DKEY=... -P cmake/ContentKey.cmake` runs the
# check alone (what tests/tools/content_key_check_test.sh drives).

# Sets `out` to TRUE when `key` is empty or 64 hex digits. CMake's regular expressions have no
# repetition counts, so the length is checked apart from the digits.
function(quorvel_content_key_is_valid key out)
  string(LENGTH "${key}" length)
  if(length EQUAL 0)
    set(${out} TRUE PARENT_SCOPE)
  elseif(length EQUAL 64 AND key MATCHES "^[0-9a-fA-F]+$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(quorvel_check_content_key key build_type)
  quorvel_content_key_is_valid("${key}" valid)
  if(NOT valid)
    string(LENGTH "${key}" length)
    # The value itself stays out of the log: only its length is said.
    message(FATAL_ERROR "QUORVEL_CONTENT_PUBLIC_KEY must be 64 hex digits (quorvel-pack keygen prints it), or "
                        "empty; the value given has ${length} characters")
  endif()
  if(key STREQUAL "" AND build_type STREQUAL "Release")
    message(WARNING "\n*** UNSIGNED RELEASE BUILD ***\nQUORVEL_CONTENT_PUBLIC_KEY is empty: this shell will "
                    "accept content lists and hot-fix code from anyone who can answer its requests.\nSet "
                    "-DQUORVEL_CONTENT_PUBLIC_KEY=<the publisher's key> (quorvel-pack keygen) for a release.\n")
  endif()
endfunction()

# The public half of an Ed25519 private key file, as 64 lower-case hex digits, in `out`.
function(quorvel_content_public_key pem out)
  find_program(QUORVEL_OPENSSL openssl REQUIRED)
  execute_process(COMMAND ${QUORVEL_OPENSSL} pkey -in ${pem} -pubout -outform DER -out ${pem}.pub.der
                  RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "cannot read the content signing key ${pem}: ${error}")
  endif()
  file(READ ${pem}.pub.der der HEX)
  file(REMOVE ${pem}.pub.der)
  # SubjectPublicKeyInfo of Ed25519: a 12-byte header, then the 32 bytes of the key.
  string(LENGTH "${der}" length)
  if(NOT length EQUAL 88)
    message(FATAL_ERROR "the content signing key ${pem} is not an Ed25519 key")
  endif()
  string(SUBSTRING "${der}" 24 64 key)
  set(${out} ${key} PARENT_SCOPE)
endfunction()

# The development key pair of a build folder, made once.
function(quorvel_development_content_key folder out_pem)
  set(pem ${folder}/content-key/development.pem)
  if(NOT EXISTS ${pem})
    find_program(QUORVEL_OPENSSL openssl REQUIRED)
    file(MAKE_DIRECTORY ${folder}/content-key)
    file(CHMOD ${folder}/content-key DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    execute_process(COMMAND ${QUORVEL_OPENSSL} genpkey -algorithm ED25519 -out ${pem}
                    RESULT_VARIABLE failed ERROR_VARIABLE error)
    if(failed)
      message(FATAL_ERROR "cannot make a development content key: ${error}")
    endif()
    file(CHMOD ${pem} PERMISSIONS OWNER_READ OWNER_WRITE)
  endif()
  set(${out_pem} ${pem} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quorvel_check_content_key("${KEY}" "${BUILD_TYPE}")
  message(STATUS "content key accepted")
endif()
