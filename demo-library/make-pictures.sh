#!/usr/bin/env bash
# Draws the demo library's pictures into mediafiles/ with ImageMagick; fixed seeds keep them reproducible.
# Usage: make-pictures.sh   (run from anywhere; needs convert and the DejaVu fonts)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/mediafiles"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

FONT=DejaVu-Sans
BOLD=DejaVu-Sans-Bold
# JPEGs without metadata, so a rerun gives the same bytes.
jpg() { convert "$1" -strip -quality 88 -sampling-factor 2x2 "$2"; }

# ---- Flags: plain rectangles, stored as 8-bit palette BMPs ----------------------------------
vflag() { # name left middle right
    convert -size 150x300 xc:"$2" xc:"$3" xc:"$4" +append \
        -type Palette -strip BMP3:"$out/$1"
}
hflag() { # name top middle bottom
    convert -size 450x100 xc:"$2" xc:"$3" xc:"$4" -append \
        -type Palette -strip BMP3:"$out/$1"
}
vflag flag_france.bmp '#002654' '#FFFFFF' '#CE1126'
vflag flag_italy.bmp '#009246' '#FFFFFF' '#CE2B37'
vflag flag_ireland.bmp '#169B62' '#FFFFFF' '#FF883E'
hflag flag_germany.bmp '#000000' '#DD0000' '#FFCE00'
convert -size 450x300 xc:white -fill '#BC002D' -draw 'circle 225,150 225,240' \
    -type Palette -strip BMP3:"$out/flag_japan.bmp"

# ---- A schematic world map ---------------------------------------------------------------------
convert -size 800x450 xc:'#7fb2de' -fill '#9cc47a' -stroke '#5d7f44' -strokewidth 2 \
    -draw 'polygon 60,70 170,45 300,55 285,110 235,150 205,200 175,215 130,180 95,120' \
    -draw 'polygon 255,25 330,20 320,60 280,65' \
    -draw 'polygon 195,225 250,235 290,270 270,330 240,400 220,410 210,330 185,265' \
    -draw 'polygon 375,75 430,50 470,60 460,105 420,120 380,110' \
    -draw 'polygon 380,135 455,130 500,165 490,220 465,290 440,330 420,300 400,230 370,185' \
    -draw 'polygon 470,50 600,35 730,55 760,100 700,150 650,190 600,215 560,175 520,150 480,110' \
    -draw 'polygon 630,290 700,275 740,300 735,345 680,360 640,340' \
    -draw 'polygon 300,420 500,415 700,420 700,445 300,445' \
    -stroke none -fill '#1d3557' -font "$BOLD" -pointsize 17 \
    -annotate +110+110 'North America' -annotate +195+300 'South' -annotate +192+320 'America' \
    -annotate +395+95 'Europe' -annotate +405+215 'Africa' -annotate +610+110 'Asia' \
    -annotate +640+325 'Australia' -annotate +440+438 'Antarctica' \
    -fill '#ffffff' -font "$FONT" -pointsize 14 \
    -annotate +20+300 'Pacific' -annotate +310+220 'Atlantic' -annotate +545+300 'Indian Ocean' \
    "$work/world.png"
jpg "$work/world.png" "$out/world_map.jpg"

# ---- Bar chart of the longest rivers -------------------------------------------------------------
bars=()
y=80
for river in "Nile|6650" "Amazon|6400" "Yangtze|6300" "Mississippi-Missouri|6275" "Yenisei|5539" "Volga|3530"; do
    name="${river%|*}"; km="${river#*|}"
    w=$(( km * 420 / 6650 ))
    bars+=(-fill '#2a6f97' -draw "rectangle 230,$y $((230 + w)),$((y + 38))")
    bars+=(-fill '#222222' -annotate "+20+$((y + 26))" "$name" -annotate "+$((240 + w))+$((y + 26))" "$km km")
    y=$(( y + 58 ))
done
convert -size 760x450 xc:'#f4f1e8' -fill '#222222' -font "$BOLD" -pointsize 22 \
    -annotate +20+40 'Longest rivers (approximate length)' \
    -font "$FONT" -pointsize 18 "${bars[@]}" "$work/rivers.png"
jpg "$work/rivers.png" "$out/longest_rivers.jpg"

# ---- A photo-sized mountain landscape: plasma ridge line, rock texture, snow and sky -------------
W=4000; H=3000
convert -seed 7 -size ${W}x400 plasma:grey50-grey50 -colorspace gray -blur 0x12 \
    -crop ${W}x1+0+200 +repage -auto-level -level -40%,140% -scale ${W}x${H}! "$work/ridge.png"
convert -size ${W}x${H} gradient:white-black "$work/grad.png"
convert "$work/ridge.png" "$work/grad.png" -compose minus_src -composite -threshold 0 "$work/rockmask.png"
convert "$work/grad.png" -threshold 70% "$work/rockmask.png" -compose multiply -composite "$work/snowmask.png"
convert -seed 11 -size ${W}x${H} plasma:grey40-grey60 -colorspace gray -blur 0x1.5 \
    +level-colors '#2e3b2a','#8a7a66' "$work/rock.png"
convert -seed 13 -size ${W}x${H} plasma:grey80-grey100 -colorspace gray -blur 0x1.5 \
    +level-colors '#c9d3de','#ffffff' "$work/snow.png"
convert -size ${W}x${H} gradient:'#2b63b8'-'#cfe3f5' "$work/sky.png"
convert "$work/sky.png" "$work/rock.png" "$work/rockmask.png" -composite \
    "$work/snow.png" "$work/snowmask.png" -composite "$work/landscape.png"
jpg "$work/landscape.png" "$out/mountain_landscape.jpg"

# ---- The first twenty elements in their places in the periodic table -----------------------------
cells=()
cell() { # symbol number column row colour
    local x=$(( 20 + ($3 - 1) * 48 )) y=$(( 60 + ($4 - 1) * 80 ))
    cells+=(-fill "$5" -stroke '#333333' -draw "rectangle $x,$y $((x + 44)),$((y + 74))")
    cells+=(-stroke none -fill '#111111' -font "$FONT" -pointsize 13 -annotate "+$((x + 4))+$((y + 18))" "$2")
    cells+=(-font "$BOLD" -pointsize 22 -annotate "+$((x + 8))+$((y + 52))" "$1")
}
alkali='#f7b267'; earth='#f4d35e'; nonmetal='#9bd17b'; noble='#8ecae6'; metal='#c8c8c8'; metalloid='#d4a5e8'; halogen='#b8e986'
cell H 1 1 1 "$nonmetal"; cell He 2 18 1 "$noble"
cell Li 3 1 2 "$alkali"; cell Be 4 2 2 "$earth"; cell B 5 13 2 "$metalloid"; cell C 6 14 2 "$nonmetal"
cell N 7 15 2 "$nonmetal"; cell O 8 16 2 "$nonmetal"; cell F 9 17 2 "$halogen"; cell Ne 10 18 2 "$noble"
cell Na 11 1 3 "$alkali"; cell Mg 12 2 3 "$earth"; cell Al 13 13 3 "$metal"; cell Si 14 14 3 "$metalloid"
cell P 15 15 3 "$nonmetal"; cell S 16 16 3 "$nonmetal"; cell Cl 17 17 3 "$halogen"; cell Ar 18 18 3 "$noble"
cell K 19 1 4 "$alkali"; cell Ca 20 2 4 "$earth"
convert -size 900x400 xc:white -font "$BOLD" -pointsize 20 -fill '#111111' \
    -annotate +20+36 'The first 20 elements' "${cells[@]}" "$work/table.png"
jpg "$work/table.png" "$out/periodic_table.jpg"

# ---- Planets: shaded spheres on a starry sky -------------------------------------------------------
convert -seed 3 -size 500x400 xc:black +noise Random -channel G -separate +channel \
    -threshold 99.6% "$work/stars.png"
behind=()
planet() { # file label radius light dark [draw arguments over the sphere...]; behind=() is drawn under it
    local file="$1" label="$2" r="$3" light="$4" dark="$5"; shift 5
    local d=$(( r * 2 ))
    convert -size ${d}x${d} radial-gradient:"$light"-"$dark" \
        \( -size ${d}x${d} xc:black -fill white -draw "circle $r,$r $r,0" \) \
        -alpha off -compose copy_opacity -composite "$work/ball.png"
    convert "$work/stars.png" "${behind[@]}" "$work/ball.png" -gravity center -geometry -0-15 \
        -compose over -composite -gravity northwest "$@" \
        -gravity south -fill white -font "$BOLD" -pointsize 28 -annotate +0+12 "$label" "$work/planet.png"
    jpg "$work/planet.png" "$out/$file"
    behind=()
}
planet mercury.jpg Mercury 60 '#d8d2c8' '#6e665c'
planet venus.jpg Venus 105 '#fff1c1' '#b8893b'
planet earth.jpg Earth 110 '#9fd3ff' '#1c4f9c'
planet mars.jpg Mars 75 '#f4a46a' '#8c2f12'
planet jupiter.jpg Jupiter 150 '#f3dfc1' '#9c6b3f' \
    -stroke none -fill '#c9a27a' -draw 'rectangle 120,120 380,128' -draw 'rectangle 117,245 383,255' \
    -fill '#b5532d' -draw 'ellipse 300,225 34,18 0,360'
behind=(-fill none -stroke '#d9c690' -strokewidth 10 -draw 'ellipse 250,185 200,40 0,360' -stroke none)
planet saturn.jpg Saturn 110 '#f6e3a1' '#a8864a' \
    -fill none -stroke '#d9c690' -strokewidth 10 -draw 'ellipse 250,185 200,40 0,180' -stroke none
behind=(-fill none -stroke '#9adbe3' -strokewidth 3 -draw 'ellipse 250,185 40,150 0,360' -stroke none)
planet uranus.jpg Uranus 100 '#d7fbff' '#4fb3bf' \
    -fill none -stroke '#9adbe3' -strokewidth 3 -draw 'ellipse 250,185 40,150 270,450' -stroke none
planet neptune.jpg Neptune 100 '#8fb8ff' '#1b3a9c'

# ---- The eight planets in order from the Sun -------------------------------------------------------
orbit=()
x=150
for p in "Mercury|5|#a8a29a" "Venus|9|#e3c27a" "Earth|10|#3f7fd0" "Mars|7|#d0603a" \
         "Jupiter|26|#d8b48a" "Saturn|22|#e8d28f" "Uranus|15|#8fd3dc" "Neptune|15|#4169e1"; do
    IFS='|' read -r name r colour <<<"$p"
    orbit+=(-fill "$colour" -draw "circle $x,150 $((x + r)),150")
    orbit+=(-fill white -annotate "+$((x - 28))+200" "$name")
    x=$(( x + 82 ))
done
convert -size 820x260 xc:'#0b0c24' -fill '#ffcc33' -draw 'circle -120,150 60,150' \
    -font "$FONT" -pointsize 14 "${orbit[@]}" \
    -fill '#ffcc33' -font "$BOLD" -pointsize 18 -annotate +15+30 'The Sun' \
    -type TrueColor -strip BMP3:"$out/solar_system.bmp"

# ---- Plan of the Colosseum ---------------------------------------------------------------------------
convert -size 640x420 xc:'#f3ead7' \
    -fill '#c9a878' -stroke '#6b5233' -strokewidth 3 -draw 'ellipse 320,200 280,175 0,360' \
    -fill '#d9bf94' -draw 'ellipse 320,200 200,125 0,360' \
    -fill '#e8d9b0' -draw 'ellipse 320,200 125,70 0,360' \
    -stroke none -fill '#3b2a17' -font "$BOLD" -pointsize 20 -annotate +285+207 'ARENA' \
    -font "$FONT" -pointsize 16 -annotate +270+100 'seating (cavea)' \
    -annotate +20+405 'Outer walls: about 189 m x 156 m' -annotate +400+405 'Rome, completed AD 80' \
    "$work/colosseum.png"
jpg "$work/colosseum.png" "$out/colosseum.jpg"

# ---- Geometry diagrams -------------------------------------------------------------------------------
convert -size 520x400 xc:white -fill '#fff3c4' -stroke '#222222' -strokewidth 3 \
    -draw 'polygon 80,330 440,330 80,60' -fill none -strokewidth 2 -draw 'rectangle 80,300 110,330' \
    -stroke none -fill '#b00020' -font "$BOLD" -pointsize 30 \
    -annotate +45+205 'a' -annotate +250+370 'b' -annotate +275+180 'c' \
    -fill '#222222' -font "$FONT" -pointsize 18 -annotate +300+40 'c is the hypotenuse' \
    -type TrueColor -strip BMP3:"$out/right_triangle.bmp"

polygon() { # sides centre-x centre-y radius -> "x,y x,y ..."
    awk -v n="$1" -v cx="$2" -v cy="$3" -v r="$4" 'BEGIN {
        pi = atan2(0, -1)
        for (i = 0; i < n; i++) {
            a = -pi / 2 + 2 * pi * i / n
            printf "%d,%d ", cx + r * cos(a), cy + r * sin(a)
        }
    }'
}
convert -size 860x300 xc:white -fill '#cfe8ff' -stroke '#1d3557' -strokewidth 3 \
    -draw "polygon $(polygon 3 90 140 75)" -draw "polygon $(polygon 4 260 140 80)" \
    -draw "polygon $(polygon 5 430 140 78)" -draw "polygon $(polygon 6 600 140 78)" \
    -draw "polygon $(polygon 8 770 140 78)" \
    -stroke none -fill '#1d3557' -font "$BOLD" -pointsize 22 \
    -annotate +80+265 'A' -annotate +250+265 'B' -annotate +420+265 'C' -annotate +590+265 'D' -annotate +760+265 'E' \
    -type TrueColor -strip BMP3:"$out/polygons.bmp"

convert -size 500x400 xc:white -fill '#e6f4ea' -stroke '#1b5e20' -strokewidth 3 \
    -draw 'circle 250,200 250,50' -strokewidth 2 -draw 'line 100,200 400,200' \
    -draw 'line 250,200 356,94' -fill '#1b5e20' -draw 'circle 250,200 255,200' \
    -stroke none -font "$BOLD" -pointsize 24 -fill '#b00020' -annotate +312+140 'r' \
    -fill '#1d3557' -annotate +160+228 'd = 2r' -fill '#222222' -font "$FONT" -pointsize 16 \
    -annotate +150+385 'centre, radius r, diameter d' "$work/circle.png"
jpg "$work/circle.png" "$out/circle.jpg"

echo "pictures written to $out"
