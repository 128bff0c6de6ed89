-- The game's constants, read before anything else starts. The program sets SCR_W and
-- SCR_H (the game's size) after this file has run.
IS_COLLECTORS_EDITION = false
