# The unit tests of the modules that need no window or sound device: every target runs them.
# Each links the one library it tests; they sit in tests/<layer>/ like the code.
# The machine rules, one program per rule module (the rig they share: rules_rig.h), and the
# timers
fm_test(rules_test fm_machine)
fm_test(betting_test fm_machine)
fm_test(spin_test fm_machine)
fm_test(payout_test fm_machine)
fm_test(double_up_test fm_machine)
fm_test(mended_faults_test fm_machine)
fm_test(timers_test fm_machine)
# The archive, pictures and fonts
fm_test_helpers(archive_testing archive)  # what the archive tests ask of the system
target_link_libraries(archive_testing PUBLIC fm_archive)
fm_test(bitmap_font_test fm_archive)
fm_test(archive_test fm_archive archive_testing)
fm_test(png_image_test fm_archive archive_testing)
fm_test(assets_test fm_archive archive_testing)
# The canvas and the board drawing
fm_test(canvas_test fm_draw)
fm_test(render_test fm_draw)
add_dependencies(render_test board_archive)  # it checks the board's own artwork too
fm_test(text_wrap_test fm_draw)
# The cues, and the synthesiser that makes them (mkcues, the page)
fm_test(cues_test fm_sound)
fm_test(cue_synth_test fm_cue_synth)
add_dependencies(cue_synth_test cue_data)  # it compares with the build's WAVE files
# Window pixels and board pixels
fm_test(frame_map_test fm_screen)
fm_test(changed_rows_test fm_screen)  # the rows a frame changed, for the page
# Every hand: the mouse, keys, touches, the page's wheel count, and the door they share
fm_test(pointer_test fm_input)
fm_test(keys_test fm_input)
fm_test(touch_test fm_input)
fm_test(wheel_notches_test fm_input)
fm_test(hands_test fm_input)
fm_test(properties_test fm_input)  # random streams of every hand
# The program: the news in words, SDL's events as raw events, the command line
fm_test(announce_test fm_board)
fm_test(play_properties_test fm_board)  # random sessions of every hand through the rules
fm_test(sdl_input_test fm_board)
fm_test(options_test fm_board)
# A player's session: the file, and the sessions of tests/fixtures/sessions/ replayed
fm_test(session_test fm_session)
fm_test(replay_test fm_board)
