# The unit tests of the modules that need no window or sound device: every target runs them.
# Tests of the machine rules, one program per rule module (the rig they share: rules_rig.h), and
# of the timers
fm_test(rules_test machine)
fm_test(betting_test machine)
fm_test(spin_test machine)
fm_test(payout_test machine)
fm_test(double_up_test machine)
fm_test(mended_faults_test machine)
fm_test(timers_test machine)
# Tests of the archive, pictures and fonts
fm_test(bitmap_font_test board_core)
fm_test(archive_test board_core)
fm_test(png_image_test board_core)
fm_test(assets_test board_core)
# Tests of the canvas and the board drawing
fm_test(canvas_test board_core)
fm_test(render_test board_core)
add_dependencies(render_test board_archive)  # it checks the board's own artwork too
fm_test(text_wrap_test board_core)
# Tests of the cues
fm_test(cues_test cues)
# Tests of the pointer translation
fm_test(pointer_test board_pointer)
