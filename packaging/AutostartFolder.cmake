# Where an installation under `prefix` puts the autostart entry. The desktops read autostart
# entries from /etc/xdg/autostart (not /usr/etc) for a system installation; any other prefix
# keeps it in its own configuration folder. Read at configure and at install time.
function(vocatra_autostart_folder prefix sysconfdir out_var)
    if(prefix STREQUAL "/usr")
        set(${out_var} /etc/xdg/autostart PARENT_SCOPE)
    else()
        set(${out_var} "${prefix}/${sysconfdir}/xdg/autostart" PARENT_SCOPE)
    endif()
endfunction()
