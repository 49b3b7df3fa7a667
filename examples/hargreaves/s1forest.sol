Subbasin 1, HRU s1forest: soil profile
 Soil name: Birkenrain L
 Hydrologic soil group: B
 Maximum rooting depth (mm):     1100.00
 Porosity fraction from which anions are excluded: 0.500
 Potential crack volume:         0.200
 Texture: loam, stony
 Layer bottom depth (mm)         150.00      500.00     1100.00
 Bulk density (g per cm3)          1.25        1.42        1.50
 Available water (mm)              0.17        0.15        0.13
 Ksat (mm per h)                  30.00       16.00        8.00
 Organic carbon (% weight)         3.50        1.30        0.60
 Clay (% weight)                  14.00       18.00       20.00
 Silt (% weight)                  40.00
 Sand (% weight)                  46.00
 Rock fragments (% weight)        10.00
 Moist soil albedo                 0.10
 Erodibility K factor              0.28
 Salinity EC (dS per m)            0.00        0.00        0.00
