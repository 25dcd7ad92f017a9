# LICENSE's holder line and terms, for the Debian package's copyright file and the Windows
# program's version resource. Sets:
#   ORVANEL_COPYRIGHT      what follows "Copyright (c) " on the holder line
#   ORVANEL_LICENCE_TERMS  the text after that line, without the blank lines around it
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
    message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line followed by the terms")
endif()
set(ORVANEL_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" ORVANEL_LICENCE_TERMS)
