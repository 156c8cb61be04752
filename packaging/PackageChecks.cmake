# Read by cpack before it makes a package: a package names who answers for it, so none is made
# without the contact.
if(CPACK_PACKAGE_CONTACT STREQUAL "")
    message(FATAL_ERROR
        "The package needs its maintainer, who publishes it and answers for it: configure the "
        "build with -DVOCATRA_CONTACT=\"Name <address>\" (see README.md, \"Installing\").")
endif()
