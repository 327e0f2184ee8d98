# The gallery's controls built with Tk 8.6 and its themed widgets, for the
# start-up comparison in run_all.sh: a window titled "Test" of the same size
# holding the same kinds of controls. The corner at (5, 5) turns grey only
# once Tk has drawn everything, so the start-up benchmark, which waits for
# that grey pixel, measures the whole first frame as it does for the gallery.
wm title . Test
wm geometry . 538x429+106+125
. configure -background white
ttk::style configure . -background #c0c0c0

place [ttk::label .wrap -text "CStatic mit extrem viel Text, damit er umbricht" -wraplength 100 \
           -justify center] -x 40 -y 10 -width 100 -height 40
place [ttk::label .nowrap -text "CStatic ohne Umbruch mit arg viel Text"] -x 40 -y 60 -width 100 -height 40
place [ttk::button .knopf -text Knopf -state disabled] -x 40 -y 110 -width 100 -height 20
place [ttk::checkbutton .salz -text Salz] -x 40 -y 140 -width 100 -height 20
place [ttk::checkbutton .zucker -text Zucker] -x 40 -y 170 -width 100 -height 20
place [ttk::labelframe .optionen -text Optionen] -x 40 -y 200 -width 100 -height 100
set choice baeren
place [ttk::radiobutton .ameisen -text Ameisen -variable choice -value ameisen] -x 50 -y 225 -width 80 -height 20
place [ttk::radiobutton .baeren -text Bären -variable choice -value baeren] -x 50 -y 250 -width 80 -height 20
place [ttk::radiobutton .zebras -text Zebras -variable choice -value zebras] -x 50 -y 275 -width 80 -height 20
place [ttk::label .choice -text --- -relief sunken] -x 40 -y 320 -width 100 -height 40
place [ttk::button .showchoice -text "Zeige Auswahl"] -x 40 -y 370 -width 100 -height 20

place [text .copy -wrap word] -x 160 -y 10 -width 100 -height 150
.copy insert end "Auch Copy und Paste!"
place [ttk::entry .upper] -x 160 -y 170 -width 100 -height 60
.upper insert end "Auch HIER Copy!"
place [ttk::button .showtext -text "Zeige Text"] -x 160 -y 240 -width 100 -height 20
place [ttk::spinbox .position -from 1 -to 42] -x 160 -y 270 -width 100 -height 20
place [ttk::label .positions -text --- -relief sunken] -x 160 -y 300 -width 100 -height 20
place [ttk::scale .slider1 -from 1 -to 42] -x 160 -y 330 -width 100 -height 30
place [ttk::scale .slider2 -from 1 -to 42] -x 160 -y 367 -width 100 -height 30
place [ttk::scrollbar .bar -orient horizontal] -x 160 -y 404 -width 100 -height 16

place [ttk::combobox .names -values {Alice Änne Bert Caesar} -state readonly] -x 280 -y 10 -width 100 -height 20
.names current 0
place [listbox .list -selectmode multiple -yscrollcommand {.listbar set}] -x 280 -y 60 -width 84 -height 54
place [ttk::scrollbar .listbar -command {.list yview}] -x 364 -y 60 -width 16 -height 54
.list insert end Berta Egon Heinz Herta Paul
place [ttk::label .namesummary -text --- -relief sunken] -x 280 -y 130 -width 100 -height 40
place [ttk::button .shownames -text "Zeige Auswahl"] -x 280 -y 180 -width 100 -height 20
place [ttk::entry .date] -x 280 -y 210 -width 100 -height 20
.date insert end [clock format [clock seconds] -format %d.%m.%Y]
place [ttk::frame .calendar -relief sunken] -x 280 -y 240 -width 220 -height 120
for {set day 1} {$day <= 31} {incr day} {
    grid [ttk::label .calendar.d$day -text $day] -row [expr {($day - 1) / 7}] -column [expr {($day - 1) % 7}]
}
place [ttk::label .days -text --- -relief sunken] -x 280 -y 370 -width 100 -height 20
place [ttk::button .showdays -text "Zeige Tage"] -x 280 -y 400 -width 100 -height 20
place [ttk::button .close -text Schließen -command exit] -x 400 -y 10 -width 100 -height 20

update
place [frame .drawn -background #c0c0c0] -x 0 -y 0 -width 30 -height 8
