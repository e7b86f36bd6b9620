#!/usr/bin/env python3
# Writes the demo library's topic files and text media with CR LF line ends: Windows-1252, or UTF-8
# for the one topic (and its text) in a script Windows-1252 cannot hold.
"""Run from anywhere: python3 make-topics.py. The pictures come from make-pictures.sh, the spoken
words from make-sounds.sh (python3 make-topics.py --sounds lists them: name, language, words)."""

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
SUBJECTS = HERE / "subjects"
MEDIA = HERE / "mediafiles"

# A record is (media line, font line, question, answer); "\n" separates lines inside a question or
# answer, and an empty line is written as it stands.
N = "MEDIA"
F = "FONT"

WORLD_CAPITALS = [
    ("Flag_France.BMP", F, "This flag belongs to which country?\nWhat is that country's capital?", "France\nCapital: Paris"),
    ("flag_italy.bmp", F, "This flag belongs to which country?\nWhat is that country's capital?", "Italy\nCapital: Rome"),
    ("flag_germany.bmp", F, "This flag belongs to which country?\nWhat is that country's capital?", "Germany\nCapital: Berlin"),
    ("flag_ireland.bmp", F, "This flag belongs to which country?\nWhat is that country's capital?", "Ireland\nCapital: Dublin"),
    ("FLAG_JAPAN.bmp", F, "This flag belongs to which country?\nWhat is that country's capital?", "Japan\nCapital: Tokyo"),
    ("World_Map.JPG", F, "What is the capital of Australia?", "Canberra\n(not Sydney, which is the largest city)"),
    ("World_Map.JPG", F, "What is the capital of Canada?", "Ottawa"),
    ("World_Map.JPG", F, "What is the capital of Brazil?", "Brasília\n(the capital since 1960, before that Rio de Janeiro)"),
    (N, F, "What is the capital of Spain?", "Madrid"),
    (N, F, "What is the capital of Portugal?", "Lisbon"),
    (N, F, "What is the capital of the Netherlands?", "Amsterdam\n\nThe government sits in The Hague."),
    (N, F, "What is the capital of Belgium?", "Brussels"),
    (N, F, "What is the capital of Switzerland?", "Bern"),
    (N, "caaeabcaaa", "Vienna", "Vienna is the capital of Austria."),
    (N, "caaeabcaaa", "Warsaw", "Warsaw is the capital of Poland."),
    (N, "caaeabcaaa", "Prague", "Prague is the capital of the Czech Republic (Czechia)."),
    (N, F, "What is the capital of Hungary?", "Budapest\n(Buda and Pest on either bank of the Danube)"),
    (N, F, "What is the capital of Greece?", "Athens"),
    (N, F, "What is the capital of Sweden?", "Stockholm"),
    (N, F, "What is the capital of Norway?", "Oslo"),
    (N, F, "What is the capital of Finland?", "Helsinki"),
    (N, F, "What is the capital of Denmark?", "Copenhagen"),
    (N, F, "Reykjavík is the capital of which country?", "Iceland"),
    (N, F, "What is the capital of Turkey?", "Ankara\n(not Istanbul)"),
    (N, F, "What is the capital of Egypt?", "Cairo"),
    (N, F, "What is the capital of Kenya?", "Nairobi"),
    (N, F, "What is the capital of Nigeria?", "Abuja\n(Lagos was the capital until 1991)"),
    (N, F, "South Africa has three capital cities.\nName them and the branch of government each one holds.",
     "Pretoria: executive (government)\nCape Town: legislative (parliament)\nBloemfontein: judicial (supreme court of appeal)"),
    (N, F, "What is the capital of Morocco?", "Rabat"),
    (N, F, "What is the capital of India?", "New Delhi"),
    (N, F, "What is the capital of China?", "Beijing"),
    (N, F, "What is the capital of South Korea?", "Seoul"),
    (N, F, "What is the capital of Thailand?", "Bangkok"),
    (N, F, "What is the capital of Vietnam?", "Hanoi"),
    (N, F, "What is the capital of Pakistan?", "Islamabad"),
    (N, F, "What is the capital of Argentina?", "Buenos Aires"),
    (N, F, "What is the capital of Peru?", "Lima"),
    (N, F, "What is the capital of Mexico?", "Mexico City"),
    (N, F, "What is the capital of New Zealand?", "Wellington"),
    (N, F, "Which two of these capitals pay with the euro (€)?\n\nParis, Copenhagen, Prague, Helsinki",
     "Paris and Helsinki\n\nDenmark and the Czech Republic keep their own crowns\n(krone and koruna)."),
]

RIVERS_AND_MOUNTAINS = [
    ("longest_rivers.jpg", F, "Which is usually named the longest river in the world?",
     "The Nile, about 6,650 km\n(some measurements make the Amazon longer)"),
    ("longest_rivers.jpg", F, "Which river carries the most water to the sea?",
     "The Amazon\n(about a fifth of all the river water that reaches the oceans)"),
    ("longest_rivers.jpg", F, "What is the longest river in Asia?", "The Yangtze, about 6,300 km"),
    (N, F, "What is the longest river in Europe?", "The Volga, about 3,530 km"),
    (N, F, "Which river flows through Paris?", "The Seine"),
    (N, F, "Which river flows through London?", "The Thames"),
    (N, F, "Which river flows through Vienna, Bratislava, Budapest and Belgrade?", "The Danube"),
    (N, F, "Into which sea does the Danube flow?", "The Black Sea"),
    (N, F, "On which river does Rome stand?", "The Tiber"),
    (N, F, "Into which body of water does the Mississippi flow?", "The Gulf of Mexico"),
    (N, F, "Which river carved the Grand Canyon?", "The Colorado River"),
    (N, F, "On which river are the Victoria Falls?", "The Zambezi\n(on the border of Zambia and Zimbabwe)"),
    (N, F, "What is the highest waterfall in the world?", "Angel Falls, Venezuela\n(about 979 m)"),
    ("mountain_landscape.jpg", "cbbdaacaab", "What is the highest mountain in the world,\nand how high is it?",
     "Mount Everest\n8,849 m above sea level (survey of 2020)"),
    ("mountain_landscape.jpg", "cbbdaacaab", "What is the second highest mountain in the world?",
     "K2, 8,611 m\nin the Karakoram, on the border of Pakistan and China"),
    ("mountain_landscape.jpg", "CBBDAACAAB", "What is the highest mountain in Africa?",
     "Kilimanjaro, Tanzania\nabout 5,895 m"),
    (N, F, "What is the highest mountain in South America?", "Aconcagua, Argentina\nabout 6,961 m"),
    (N, F, "What is the highest mountain in North America?", "Denali, Alaska\nabout 6,190 m"),
    (N, F, "What is the highest mountain of the Alps?", "Mont Blanc\nabout 4,806 m, on the French-Italian border"),
    (N, F, "What is the highest mountain in Europe if the Caucasus is counted as European?",
     "Mount Elbrus, Russia\nabout 5,642 m"),
    (N, F, "What is the highest mountain on the Australian mainland?", "Mount Kosciuszko\n2,228 m"),
    (N, F, "Which mountain range is usually taken as the border between Europe and Asia?", "The Ural Mountains"),
    (N, F, "Which mountain range separates Spain from France?", "The Pyrenees"),
    (N, F, "What is the longest mountain range on land?", "The Andes\nabout 7,000 km along western South America"),
    (N, F, "What is the deepest lake in the world?", "Lake Baikal, Siberia\nabout 1,640 m deep"),
    (N, F, "What is the largest lake in the world by area?",
     "The Caspian Sea\n\nThe largest freshwater lake by area is Lake Superior."),
    (N, F, "Into which sea does the Rhine flow?", "The North Sea\n(through the Netherlands)"),
]

CHEMICAL_ELEMENTS = [
    ("periodic_table.jpg", F, "Which element has the atomic number 1?", "Hydrogen (H), the lightest element"),
    ("periodic_table.jpg", F, "Which element has the atomic number 2?", "Helium (He)"),
    ("periodic_table.jpg", F, "What does the atomic number of an element count?", "The number of protons in the nucleus of each atom"),
    ("Element_Groups.TXT", F, "Name the noble gases.", "Helium, neon, argon, krypton, xenon, radon\n(and the man-made oganesson)"),
    ("Element_Groups.TXT", F, "Name the halogens.", "Fluorine, chlorine, bromine, iodine, astatine\n(and the man-made tennessine)"),
    ("Element_Groups.TXT", F, "Which group of the periodic table do lithium, sodium and potassium belong to?",
     "Group 1, the alkali metals"),
    (N, "bbadbbdaba", "C", "Carbon, atomic number 6"),
    (N, "bbadbbdaba", "N", "Nitrogen, atomic number 7"),
    (N, "bbadbbdaba", "O", "Oxygen, atomic number 8"),
    (N, "bbadbbdaba", "Ne", "Neon, atomic number 10"),
    (N, F, "What is the chemical symbol of sodium, and where does it come from?", "Na\nfrom the Latin natrium"),
    (N, F, "What is the chemical symbol of potassium, and where does it come from?", "K\nfrom the Latin kalium"),
    (N, F, "What is the chemical symbol of iron, and where does it come from?", "Fe\nfrom the Latin ferrum"),
    (N, F, "What is the chemical symbol of copper?", "Cu\nfrom the Latin cuprum"),
    (N, F, "What is the chemical symbol of silver?", "Ag\nfrom the Latin argentum"),
    (N, F, "What is the chemical symbol of gold?", "Au\nfrom the Latin aurum"),
    (N, F, "What is the chemical symbol of lead?", "Pb\nfrom the Latin plumbum"),
    (N, F, "What is the chemical symbol of tin?", "Sn\nfrom the Latin stannum"),
    (N, F, "What is the chemical symbol of mercury?", "Hg\nfrom the Latin hydrargyrum, 'liquid silver'"),
    (N, F, "What is the chemical symbol of tungsten, and why?", "W\nfrom its other name, wolfram"),
    (N, F, "Which element has the symbol Si?", "Silicon, atomic number 14"),
    (N, F, "Which element has the symbol Ca?", "Calcium, atomic number 20"),
    (N, F, "Which element has the symbol Mg?", "Magnesium, atomic number 12"),
    (N, F, "Which element has the symbol Zn?", "Zinc, atomic number 30"),
    (N, F, "Which element has the symbol U?", "Uranium, atomic number 92"),
    (N, F, "Which metal is liquid at room temperature?", "Mercury\n(it melts at about -39 °C)"),
    (N, F, "Which non-metal is liquid at room temperature?", "Bromine"),
    (N, F, "Which metal has the highest melting point?", "Tungsten, about 3,422 °C"),
    (N, F, "Which element is the most common in the Earth's crust?", "Oxygen\n(about 46 % by mass; silicon comes second)"),
    (N, F, "Which gas makes up most of the Earth's atmosphere?", "Nitrogen, about 78 %\n(oxygen about 21 %)"),
    (N, F, "Who published the first widely used periodic table, and when?", "Dmitri Mendeleev, 1869"),
    (N, F, "Which element is named after Marie Curie (and Pierre Curie)?", "Curium, Cm, atomic number 96"),
    (N, F, "Which element did Marie Curie name after her home country?", "Polonium, after Poland"),
    (N, F, "Diamond and graphite are both forms of which element?", "Carbon"),
    (N, F, "What is the chemical formula of water?", "H2O\ntwo hydrogen atoms and one oxygen atom"),
    (N, F, "What is the chemical name and formula of table salt?", "Sodium chloride\nNaCl"),
    (N, F, "What is ozone?", "A form of oxygen whose molecule has three atoms: O3"),
    (N, F, "What are isotopes?",
     "Atoms of the same element\n(same number of protons)\nwith different numbers of neutrons"),
    (N, F, "What is the heaviest element confirmed so far, and what is its atomic number?", "Oganesson, 118"),
    (N, F, "Which element makes up about three quarters of the Sun's mass?", "Hydrogen"),
]

SOLAR_SYSTEM = [
    ("solar_system.bmp", F, "Name the eight planets in order from the Sun.",
     "Mercury\nVenus\nEarth\nMars\nJupiter\nSaturn\nUranus\nNeptune"),
    ("solar_system.bmp", F, "How many planets does the Solar System have,\nand which body lost its place as a planet in 2006?",
     "Eight planets\n\nPluto was made a dwarf planet by the International Astronomical Union in 2006."),
    ("mercury.jpg", F, "Which planet is closest to the Sun?", "Mercury"),
    ("venus.jpg", F, "Which planet is the hottest, and why?",
     "Venus, about 465 °C at the surface\nIts thick carbon dioxide atmosphere traps the heat."),
    ("venus.jpg", F, "Which planet has a day longer than its year?",
     "Venus\nIt turns once in about 243 Earth days (backwards), and goes round the Sun in about 225."),
    ("earth.jpg", F, "How far is the Moon from the Earth on average?", "About 384,400 km"),
    ("earth.jpg", F, "How long does sunlight take to reach the Earth?", "About 8 minutes 20 seconds"),
    ("planet_notes.txt", "bbadbbdaba", "What is an astronomical unit (AU)?",
     "The mean distance from the Earth to the Sun\nabout 149.6 million km"),
    ("MARS.JPG", F, "Which planet is called the Red Planet, and why is it red?", "Mars\nIron oxide (rust) in its dust and rocks"),
    ("MARS.JPG", F, "What are the names of the two moons of Mars?", "Phobos and Deimos"),
    (N, F, "Where is the main asteroid belt?", "Between the orbits of Mars and Jupiter"),
    (N, F, "What is the largest body in the asteroid belt?", "Ceres, a dwarf planet"),
    ("jupiter.jpg", "cbbdaacaab", "Which is the largest planet?", "Jupiter\nmore than twice as massive as all the other planets together"),
    ("jupiter.jpg", "cbbdaacaab", "What is the Great Red Spot?", "A giant storm on Jupiter, larger than the Earth,\nseen for more than 150 years"),
    (N, F, "Name the four large moons of Jupiter that Galileo discovered in 1610.", "Io\nEuropa\nGanymede\nCallisto"),
    (N, F, "Which is the largest moon in the Solar System?", "Ganymede, a moon of Jupiter\n(larger than the planet Mercury)"),
    ("saturn.jpg", F, "Which planet has the most famous ring system?", "Saturn\nIts rings are mostly ice and rock."),
    ("saturn.jpg", F, "What is Saturn's largest moon, and what is special about it?",
     "Titan\nthe only moon with a thick atmosphere"),
    ("uranus.jpg", F, "Which planet turns on its side, with an axis tilted by about 98°?", "Uranus"),
    ("uranus.jpg", F, "Who discovered Uranus, and when?", "William Herschel, 1781"),
    ("neptune.jpg", F, "Which is the farthest planet from the Sun?", "Neptune"),
    ("neptune.jpg", F, "How was Neptune found in 1846?",
     "Urbain Le Verrier calculated its position from the pull on Uranus;\nJohann Galle saw it the same month."),
    (N, F, "What is the Kuiper Belt?", "A ring of icy bodies beyond the orbit of Neptune\n(Pluto is one of them)"),
    (N, F, "About how often does Halley's Comet return, and when is it next expected?",
     "About every 76 years\nlast seen in 1986, next expected in 2061"),
    (N, F, "Who was the first person to walk on the Moon, and when?", "Neil Armstrong, 20 July 1969\n(Apollo 11)"),
    (N, F, "Which space probe, launched in 1977, was the first to reach interstellar space?",
     "Voyager 1, in 2012"),
    (N, F, "Of which two gases is the Sun mostly made?", "Hydrogen (about 73 % by mass) and helium (about 25 %)"),
]

ANCIENT_ROME = [
    (N, F, "In which year was Rome traditionally founded, and by whom?", "753 BC\nby Romulus (the twin brother of Remus)"),
    (N, F, "In which year did the Roman Republic begin, by tradition?", "509 BC, when the last king, Tarquinius Superbus, was driven out"),
    (N, F, "What do the letters SPQR stand for?", "Senatus Populusque Romanus\nThe Senate and People of Rome"),
    ("Roman_Numerals.TXT", "dbaeabdaba", "XIV", "14"),
    ("Roman_Numerals.TXT", "dbaeabdaba", "CDXLIV", "444"),
    ("Roman_Numerals.TXT", "dbaeabdaba", "MCMLXXXIV", "1984"),
    (N, F, "Which Carthaginian general crossed the Alps with elephants, and when?",
     "Hannibal, in 218 BC\nduring the Second Punic War"),
    (N, F, "Which river did Julius Caesar cross in 49 BC, starting a civil war?", "The Rubicon"),
    (N, F, "What did Julius Caesar write after his quick victory at Zela in 47 BC?",
     "Veni, vidi, vici\n\nI came, I saw, I conquered."),
    (N, F, "On which day was Julius Caesar killed?", "The Ides of March\n15 March 44 BC"),
    (N, F, "Who was the first Roman emperor?", "Augustus (Octavian), from 27 BC"),
    (N, F, "Who led the great slave revolt of 73 to 71 BC?", "Spartacus"),
    ("colosseum.jpg", F, "What was the Colosseum called in Roman times,\nand when was it completed?",
     "The Flavian Amphitheatre\ncompleted in AD 80 under the emperor Titus"),
    ("colosseum.jpg", F, "About how many spectators could the Colosseum hold?", "About 50,000\n(estimates reach 80,000)"),
    (N, F, "Which city did the eruption of Vesuvius bury in AD 79, together with Herculaneum?", "Pompeii"),
    (N, F, "Which emperor was blamed for the Great Fire of Rome in AD 64?", "Nero"),
    (N, F, "Which emperor began a wall across northern Britain in AD 122?", "Hadrian\n(Hadrian's Wall)"),
    (N, F, "Which emperor rebuilt the Pantheon with its great concrete dome?", "Hadrian, about AD 125"),
    (N, F, "Which was the first great Roman road, begun in 312 BC?", "The Via Appia (Appian Way)\nfrom Rome towards Capua"),
    (N, F, "About how many soldiers made up a Roman legion?", "Roughly 5,000\n(about 4,800 in the early Empire)"),
    (N, F, "Which emperor ended the persecution of Christians with the Edict of Milan in 313?", "Constantine the Great\n(with Licinius)"),
    (N, F, "Which city did Constantine make the new capital in 330?", "Constantinople (formerly Byzantium), today Istanbul"),
    (N, F, "When did the Western Roman Empire end?", "AD 476\nwhen Odoacer deposed Romulus Augustulus"),
    (N, F, "Who were these Roman gods?\n\nMars\nJupiter\nVenus",
     "Mars: god of war\nJupiter: king of the gods\nVenus: goddess of love"),
    (N, F, "On how many hills was Rome built?", "Seven"),
    (N, F, "What language did the Romans speak?", "Latin"),
]

INVENTIONS = [
    ("printing_press.gif", F, "Who built the first printing press with movable metal type in Europe, and when?",
     "Johannes Gutenberg, in Mainz, about 1440"),
    ("telephone_1876.jpg", F, "Who received the first patent for the telephone, and in which year?",
     "Alexander Graham Bell, 1876"),
    (N, F, "Who made the first practical electric light bulb, and when?",
     "Thomas Edison, 1879\n(Joseph Swan in England at the same time)"),
    (N, F, "Who built the first practical steam engine, in 1712?", "Thomas Newcomen"),
    (N, F, "Whose separate condenser (1769) made the steam engine far more efficient?", "James Watt"),
    (N, F, "Who made the first powered, controlled aeroplane flight, and when?",
     "Orville and Wilbur Wright\n17 December 1903, Kitty Hawk, North Carolina"),
    (N, F, "Who discovered penicillin, and when?", "Alexander Fleming, 1928"),
    (N, F, "Who invented the World Wide Web, and where?", "Tim Berners-Lee, at CERN, 1989"),
    (N, F, "Who invented dynamite, and what did he leave his fortune to?", "Alfred Nobel, 1867\nthe Nobel Prizes"),
    (N, F, "Who is known for the first long-distance radio telegraphy in the 1890s?", "Guglielmo Marconi"),
    (N, F, "Which Italian turned a telescope to the sky in 1609\nand found four moons of Jupiter in 1610?", "Galileo Galilei"),
    (N, F, "Who introduced vaccination against smallpox in 1796?", "Edward Jenner"),
    (N, F, "In which country was paper invented, and who improved it about AD 105?", "China\nCai Lun"),
    (N, F, "Which three great inventions besides paper came from ancient China?",
     "Printing\nGunpowder\nThe compass"),
    (N, F, "Who built a mechanical adding machine in 1642?", "Blaise Pascal (the Pascaline)"),
    (N, F, "Who designed the Analytical Engine, and who wrote the first program for it?",
     "Charles Babbage\nAda Lovelace (1843)"),
    (N, F, "Who invented the transistor at Bell Labs in 1947?", "John Bardeen, Walter Brattain and William Shockley"),
    (N, F, "Who first showed a working television in 1926?", "John Logie Baird"),
    (N, F, "Whose safety brake made passenger lifts (elevators) safe in the 1850s?", "Elisha Otis"),
    (N, F, "Who built the first practical motor car, patented in 1886?", "Karl Benz\n(the Benz Patent-Motorwagen)"),
    (N, F, "Who invented the electric telegraph code of dots and dashes?", "Samuel Morse\n(Morse code)"),
    (N, F, "Which inventor recorded and played back sound with his phonograph in 1877?", "Thomas Edison"),
    (N, F, "Who made the oldest surviving photograph, about 1826?", "Nicéphore Niépce"),
    (N, F, "Which photographic process did Louis Daguerre announce in 1839?", "The daguerreotype"),
    (N, F, "Whose engine, patented in 1892, ignites its fuel by compression alone?", "Rudolf Diesel"),
    (N, F, "Who invented the lightning rod in the 1750s?", "Benjamin Franklin"),
    (N, F, "Who patented the turbojet engine in 1930?", "Frank Whittle\n(Hans von Ohain built one independently in Germany)"),
]

FRENCH_WORDS = [
    ("french_accents.txt", F, "How do you say 'hello' in French?", "bonjour"),
    ("french_accents.txt", F, "How do you say 'thank you' in French?", "merci"),
    ("french_accents.txt", F, "How do you say 'please' (polite form) in French?", "s'il vous plaît"),
    (N, F, "How do you say 'goodbye' in French?", "au revoir"),
    (N, "daacbaeaba", "le pain", "bread"),
    (N, "daacbaeaba", "le fromage", "cheese"),
    (N, "daacbaeaba", "la pomme", "apple"),
    (N, "daacbaeaba", "l'eau (feminine)", "water"),
    (N, F, "What is 'coffee' (and a café) in French?", "le café"),
    (N, F, "What does 'la bibliothèque' mean?", "the library"),
    (N, F, "What does 'la librairie' mean? (a false friend)", "the bookshop\n\nA library is 'la bibliothèque'."),
    (N, F, "What does 'actuellement' mean? (a false friend)", "currently, at present\n(not 'actually', which is 'en fait')"),
    (N, F, "What is 'the school' in French?", "l'école (feminine)"),
    (N, F, "What is 'the railway station' in French?", "la gare"),
    (N, F, "What is 'the hospital' in French?", "l'hôpital (masculine)"),
    (N, F, "What is 'the castle' in French?", "le château"),
    (N, F, "What is 'the forest' in French?", "la forêt"),
    (N, F, "What is 'the window' in French?", "la fenêtre"),
    (N, F, "What does 'la fête' mean?", "the party, the celebration, the feast day"),
    (N, F, "What is 'the brother' in French?", "le frère"),
    (N, F, "What is 'the sister' in French?", "la sœur"),
    (N, F, "What is 'the heart' in French?", "le cœur"),
    (N, F, "What is 'the egg' in French?", "l'œuf (masculine)"),
    (N, F, "What is 'Christmas' in French?", "Noël"),
    (N, F, "What do 'déjà' and 'très' mean?", "déjà: already\ntrès: very"),
    (N, F, "How do you say 'today', 'tomorrow' and 'yesterday' in French?", "aujourd'hui\ndemain\nhier"),
    (N, F, "What are the four seasons in French?", "le printemps (spring)\nl'été (summer)\nl'automne (autumn)\nl'hiver (winter)"),
    (N, F, "What is 'Monday' in French? Is it written with a capital letter?", "lundi\nno, days of the week take a small letter"),
    (N, F, "What do 'la semaine' and 'le mois' mean?", "la semaine: the week\nle mois: the month"),
    (N, F, "What are 'the head' and 'the foot' in French?", "la tête\nle pied"),
    (N, F, "What number is 'soixante-dix'?", "70 (sixty-ten)"),
    (N, F, "What number is 'quatre-vingt-dix'?", "90 (four twenties and ten)"),
    (N, F, "Translate into English:\n\nCombien ça coûte ?", "How much does it cost?"),
    (N, F, "Translate into English:\n\nÇa coûte dix euros (10 €).", "It costs ten euros (€10)."),
    (N, F, "Translate into English:\n\nJe m'appelle Marie.", "My name is Marie."),
    (N, F, "Translate into French:\n\nI would like a coffee, please.", "Je voudrais un café, s'il vous plaît."),
    (N, F, "What does 'la monnaie' mean?", "(small) change, or a currency\n\nThe euro (€) is 'la monnaie' of France."),
    (N, F, "What do 'le garçon' and 'la fille' mean?", "le garçon: the boy\nla fille: the girl, or the daughter"),
]

GEOMETRY = [
    (N, F, "What do the interior angles of a triangle add up to?", "180°"),
    (N, F, "What do the interior angles of a quadrilateral add up to?", "360°"),
    ("geometry_formulas.txt", "bbadbbdaba", "What do the interior angles of a polygon with n sides add up to?", "(n - 2) × 180°"),
    ("geometry_formulas.txt", F, "What do the exterior angles of any convex polygon add up to?", "360°"),
    ("right_triangle.bmp", "bbadbbdaba", "State Pythagoras' theorem for this right-angled triangle.", "a² + b² = c²\nwhere c is the hypotenuse"),
    ("right_triangle.bmp", F, "The two shorter sides of a right-angled triangle are 3 and 4.\nHow long is the hypotenuse?", "5\n(9 + 16 = 25)"),
    ("right_triangle.bmp", F, "The two shorter sides of a right-angled triangle are 5 and 12.\nHow long is the hypotenuse?", "13\n(25 + 144 = 169)"),
    ("CIRCLE.jpg", "bbadbbdaba", "What is the area of a circle of radius r?", "pi × r²\n(pi is about 3.14159)"),
    ("CIRCLE.jpg", "bbadbbdaba", "What is the circumference of a circle of radius r?", "2 × pi × r\n(or pi × d)"),
    ("CIRCLE.jpg", F, "A circle has a radius of 3 cm. What is its area, to two decimal places?", "28.27 cm²\n(pi × 9)"),
    ("polygons.bmp", F, "Shape C has five equal sides. What is it called?", "A regular pentagon"),
    ("polygons.bmp", F, "Shape D has six equal sides. What is it called,\nand how big is each of its interior angles?", "A regular hexagon\n120°"),
    ("polygons.bmp", F, "Shape E has eight sides. What is it called?", "An octagon"),
    (N, F, "What are polygons with seven and with ten sides called?", "heptagon (7)\ndecagon (10)"),
    (N, F, "How big is each interior angle of a regular pentagon?", "108°"),
    (N, F, "Name the three kinds of triangle by their sides.",
     "equilateral: three equal sides\nisosceles: two equal sides\nscalene: no equal sides"),
    (N, F, "Name the four kinds of angle by their size.",
     "acute: less than 90°\nright: exactly 90°\nobtuse: between 90° and 180°\nreflex: more than 180°"),
    (N, F, "What is the area of a triangle?", "½ × base × height"),
    (N, F, "What is the area of a rectangle 7 cm long and 4 cm wide?", "28 cm²"),
    (N, F, "What is the perimeter of a square with sides of 5 cm?", "20 cm"),
    (N, F, "What is the volume of a cube with edges of 3 cm?", "27 cm³"),
    (N, F, "What is the volume of a sphere of radius r?", "4/3 × pi × r³"),
    (N, F, "What is the surface area of a sphere of radius r?", "4 × pi × r²"),
    (N, F, "How many diagonals has a hexagon?", "9\n(n × (n - 3) / 2 with n = 6)"),
    (N, F, "Two parallel lines are cut by a third line.\n\nWhat can you say about the alternate angles?", "They are equal."),
]

GREEK_ROOTS = [
    (N, "RESERVED", "What does the Greek root 'bio-' mean?", "life\n(biology, biography)"),
    (N, "font", "What does the Greek root 'geo-' mean?", "earth\n(geography, geology)"),
    (N, F, "What does the Greek root '-graph' mean?", "writing, drawing\n(photograph, autograph)"),
    (N, F, "What does the Greek ending '-logy' (from logos) mean?", "study of; logos means word, reason"),
    (N, F, "What does the Greek root 'philo-' mean?", "love, fondness\n(philosophy, philharmonic)"),
    (N, "eaadcbbaab", "sofia", "sophia: wisdom\n(philosophy: the love of wisdom)"),
    (N, "eaadcbbaab", "agora", "agora: the market place and meeting place of a Greek city"),
    (N, "eaadcbbaab", "kardia", "kardia: heart\n(cardiology, cardiac)"),
    (N, "caadaadcba", "Which Greek word for 'milk' gives us 'galaxy'?", "gala"),
    (N, F, "Which two Greek words make 'democracy'?", "demos: the people\nkratos: power, rule"),
    (N, F, "What does the Greek word 'polis' mean?", "city, city-state\n(politics, metropolis)"),
    (N, F, "What does the Greek prefix 'tele-' mean?", "far, at a distance\n(telephone, television)"),
    (N, F, "What does the Greek root 'phone' mean?", "sound, voice\n(telephone, symphony)"),
    (N, F, "What do the Greek prefixes 'micro-' and 'mega-' mean?", "micro-: small\nmega-: great, large"),
    (N, F, "What does the Greek root 'hydro-' mean?", "water\n(hydrogen, hydroelectric)"),
    (N, F, "What does the Greek root 'chrono-' mean?", "time\n(chronology, chronometer)"),
    (N, F, "What does the Greek root 'photo-' mean?", "light\n(photograph, photosynthesis)"),
    (N, F, "What does the Greek prefix 'auto-' mean?", "self\n(automatic, autobiography)"),
    (N, F, "What does the Greek root 'anthropo-' mean?", "human being\n(anthropology)"),
    (N, F, "What does 'hippopotamus' mean word for word?", "river horse\n(hippos: horse, potamos: river)"),
    (N, F, "What do the Greek prefixes 'mono-', 'poly-' and 'pan-' mean?", "mono-: one, alone\npoly-: many\npan-: all"),
    (N, F, "What does the Greek root 'psych-' mean?", "soul, mind\n(psychology)"),
]

# Written in UTF-8, as a Linux text editor saves it: Japanese questions, English answers.
JAPANESE_WORDS = [
    ("hiragana.txt", F, "あ", "a\n(the first letter of the hiragana syllabary)"),
    ("hiragana.txt", F, "か", "ka"),
    ("hiragana.txt", F, "さ", "sa"),
    ("hiragana.txt", F, "ん", "n\n(the only hiragana that stands for a consonant alone)"),
    (N, F, "こんにちは", "Hello, good afternoon\n(konnichiwa)"),
    (N, F, "おはようございます", "Good morning (polite)\n(ohayou gozaimasu)"),
    (N, F, "こんばんは", "Good evening\n(konbanwa)"),
    (N, F, "ありがとう", "Thank you\n(arigatou)"),
    (N, F, "すみません", "Excuse me; I am sorry\n(sumimasen)"),
    (N, F, "さようなら", "Goodbye\n(sayounara)"),
    (N, F, "はい / いいえ", "yes / no\n(hai / iie)"),
    (N, F, "水", "water\n(mizu)"),
    (N, F, "山", "mountain\n(yama; in names also san, as in 富士山, Fujisan)"),
    (N, F, "川", "river\n(kawa)"),
    (N, F, "日本", "Japan\n(Nihon: the origin of the sun)"),
    (N, F, "日曜日", "Sunday\n(nichiyoubi: the day of the sun)"),
    (N, F, "月", "moon; month\n(tsuki; also getsu, as in 月曜日, Monday)"),
    (N, F, "一、二、三", "one, two, three\n(ichi, ni, san)"),
    (N, "caaeabcaaa", "猫", "cat\n(neko)"),
    (N, "caaeabcaaa", "犬", "dog\n(inu)"),
    (N, F, "先生", "teacher\n(sensei: born before)"),
    (N, F, "学生", "student\n(gakusei)"),
    (N, F, "カタカナで「コーヒー」", "coffee\n(koohii: a loan word, so written in katakana)"),
    (N, F, "東京は日本の首都です。", "Tokyo is the capital of Japan.\n(Toukyou wa Nihon no shuto desu.)"),
]

# French numbers, spoken by espeak-ng at set-up (make-sounds.sh): a sound is made for each name
# below, none is kept in the sources. Most are heard with the question ("[sound:NAME]" in its text),
# some with the answer, a few from the media line, which shows the default picture and a speaker.
FRENCH_NUMBER_WORDS = ["un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix",
                       "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit",
                       "dix-neuf", "vingt"]


def number_sound(n):
    # Ogg Vorbis for most, MP3 for every fifth: the demo plays both.
    return "numbers/fr_%02d.%s" % (n, "mp3" if n % 5 == 0 else "ogg")


def french_number(n, word):
    sound = number_sound(n)
    if n % 4 == 0:
        return (sound, F, "Which number do you hear?", "%d\n%s" % (n, word))
    if n % 3 == 0:
        return (N, F, "How do you say %d in French?" % n, "%s [sound:%s]" % (word, sound))
    return (N, F, "Which number do you hear? [sound:%s]" % sound, "%d\n%s" % (n, word))


FRENCH_NUMBERS = [french_number(n, word) for n, word in enumerate(FRENCH_NUMBER_WORDS, start=1)]
SOUNDS = [(number_sound(n), "fr", word) for n, word in enumerate(FRENCH_NUMBER_WORDS, start=1)]

TOPICS = {
    ("Geography", "World Capitals"): WORLD_CAPITALS,
    ("Geography", "Rivers and Mountains"): RIVERS_AND_MOUNTAINS,
    ("Science", "Chemical Elements"): CHEMICAL_ELEMENTS,
    ("Science", "The Solar System"): SOLAR_SYSTEM,
    ("History", "Ancient Rome"): ANCIENT_ROME,
    ("History", "Inventions"): INVENTIONS,
    ("Languages", "French Words"): FRENCH_WORDS,
    ("Languages", "French Numbers"): FRENCH_NUMBERS,
    ("Languages", "Greek Roots"): GREEK_ROOTS,
    ("Languages", "Japanese Words"): JAPANESE_WORDS,
    ("Mathematics", "Geometry"): GEOMETRY,
    # Made the way the companion editor combines topics: chosen records of two topics, renumbered.
    ("COMBINED TOPICS", "Capitals and Planets"): WORLD_CAPITALS[:12] + SOLAR_SYSTEM[:12],
}

TEXT_MEDIA = {
    "hiragana.txt": [
        "ひらがな (hiragana)", "",
        "あ a    い i    う u    え e    お o",
        "か ka   き ki   く ku   け ke   こ ko",
        "さ sa   し shi  す su   せ se   そ so",
        "た ta   ち chi  つ tsu  て te   と to", "",
        "ん n",
    ],
    "roman_numerals.txt": [
        "Roman numerals", "",
        "I = 1      V = 5      X = 10",
        "L = 50     C = 100    D = 500",
        "M = 1000", "",
        "A smaller numeral written before a larger one is subtracted:",
        "IV = 4   IX = 9   XL = 40", "XC = 90   CD = 400   CM = 900",
    ],
    "french_accents.txt": [
        "Accents in French", "",
        "é  accent aigu  (café, été)",
        "è  accent grave  (frère, très)",
        "ê  accent circonflexe  (forêt, fenêtre)",
        "ç  cédille  (ça, garçon)",
        "ë  tréma  (Noël)",
        "œ  e dans l'o  (cœur, sœur)", "",
        "Prices: 2,50 € is read « deux euros cinquante ».",
    ],
    "planet_notes.txt": [
        "The planets in order", "",
        "My Very Educated Mother Just Served Us Nachos:",
        "Mercury, Venus, Earth, Mars,",
        "Jupiter, Saturn, Uranus, Neptune", "",
        "1 AU = about 149.6 million km",
        "Light needs about 8 min 20 s for 1 AU.",
    ],
    "geometry_formulas.txt": [
        "Angles", "",
        "Triangle: 180°   Quadrilateral: 360°",
        "Polygon with n sides: (n - 2) × 180°",
        "Exterior angles of a convex polygon: 360°", "",
        "Regular polygon, each interior angle:",
        "(n - 2) × 180° / n",
    ],
    "element_groups.txt": [
        "Some groups of the periodic table", "",
        "Group 1   alkali metals: Li Na K Rb Cs Fr",
        "Group 2   alkaline earth metals: Be Mg Ca Sr Ba Ra",
        "Group 17  halogens: F Cl Br I At Ts",
        "Group 18  noble gases: He Ne Ar Kr Xe Rn Og",
    ],
}


def topic_lines(records):
    lines = []
    for number, (media, font, question, answer) in enumerate(records, start=1):
        lines += ["[Q%d" % number, media, font]
        lines += question.split("\n")
        lines.append("[A")
        lines += answer.split("\n")
    lines.append("[[qend")
    return lines


# Topics and texts that hold characters Windows-1252 cannot: written in UTF-8 without a
# byte-order mark, as Linux editors write them. Everything else stays Windows-1252.
UTF8 = {("Languages", "Japanese Words"), "hiragana.txt"}


def write_text(path, lines, utf8):
    path.parent.mkdir(parents=True, exist_ok=True)
    with open(path, "w", encoding="utf-8" if utf8 else "cp1252", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")


def main():
    for (subject, topic), records in TOPICS.items():
        write_text(SUBJECTS / subject / (topic + ".txt"), topic_lines(records), (subject, topic) in UTF8)
    for name, lines in TEXT_MEDIA.items():
        write_text(MEDIA / name, lines, name in UTF8)


if __name__ == "__main__":
    if sys.argv[1:] == ["--sounds"]:
        for name, language, words in SOUNDS:
            print("\t".join((name, language, words)))
    else:
        main()
