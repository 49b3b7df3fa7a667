Subbasin 1, HRU s1past: soil profile
 Soil name: Harrowby SiL
 Hydrologic soil group: B
 Maximum rooting depth (mm):     1200.00
 Porosity fraction from which anions are excluded: 0.500
 Potential crack volume:         0.300
 Texture: silt loam
 Layer bottom depth (mm)         300.00      700.00     1200.00
 Bulk density (g per cm3)          1.35        1.45        1.50
 Available water (mm)              0.20        0.17        0.15
 Ksat (mm per h)                  20.00       10.00        6.00
 Organic carbon (% weight)         2.20        1.00        0.50
 Clay (% weight)                  16.00       21.00       24.00
 Silt (% weight)                  62.00
 Sand (% weight)                  22.00
 Rock fragments (% weight)         2.00
 Moist soil albedo                 0.13
 Erodibility K factor              0.38
 Salinity EC (dS per m)            0.00        0.00        0.00
