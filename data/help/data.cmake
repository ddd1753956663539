# The editor's help pages: Help/index.htm and one page per game.
lum_stage_files(DEST LUMcreator/Help TARGET stage_editor_help FILES
  help/help.css help/index.htm help/game1.htm help/game2.htm help/game3.htm help/game4.htm help/game5.htm)
